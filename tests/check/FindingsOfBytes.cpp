/*
 * Writes the bytes to a file in a temporary directory and runs FindFormatFaults over a TFileBytes
 * of a read-only descriptor, closing it before returning the findings.
 */
#include "FindingsOfBytes.h"

#include "check/FileBytes.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

TFormatFindings FindingsOfBytes(const std::string& bytes) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("file").toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    TFileBytes file(fd, static_cast<std::int64_t>(bytes.size()));
    TFormatFindings found = FindFormatFaults(file);
    ::close(fd);
    return found;
}
