#pragma once

#include "platform/Registry.h"

#include <QtGlobal>
#include <filesystem>
#include <string>

// One key of FileRegistry: a text file with a line "name=type:data" per value, where type
// "sz" is a string and any other type is a value this program cannot read as text. Bytes
// below 0x20, "%" and, in names, "=" are written as %XX.
// Every call reads the file afresh and every write replaces it atomically, so two handles
// of one key see each other's values and a crash never leaves half a file. A line that is no
// value makes reads fail until the next write, which drops it and reports it once.
class FileRegistryKey final : public RegistryKey {
public:
    explicit FileRegistryKey(std::filesystem::path file);
    Q_DISABLE_COPY_MOVE(FileRegistryKey)

    std::string ReadString(const std::string& name) override;
    void WriteString(const std::string& name, const std::string& value) override;

private:
    std::filesystem::path m_file;
};
