/*
 * Builds the fake rows, recording display, options, state and platform doubles that a run test
 * needs, and hands them all to one TFixRun. The helpers make seeded files, queue them as rows and
 * turn a run's exception into its text.
 */
#include "FixRunHarness.h"

#include "queue/QueuedPath.h"

#include <QDir>
#include <algorithm>
#include <fstream>
#include <random>
#include <sys/stat.h>

FixRunHarness::FixRunHarness()
    : FixRun(Rows, Display, Options, State, Platform.shell, Platform.sound, "/prog/OK.wav", Calls) {
}

std::string FixRunHarness::MakeFile(const std::string& name, std::int64_t size, unsigned seed) {
    const std::string path = Folder() + name;
    // The same size and seed always give the same bytes, and different seeds tell files apart;
    // each byte is the low 8 bits of one draw.
    std::minstd_rand generator(seed);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator());
    }
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void FixRunHarness::Queue(const std::string& path) {
    const TQueuedPath split = SplitQueuedPath(path);
    FakeRows::Row row;
    row.Directory = split.Directory;
    row.File = split.File;
    Rows.Rows.push_back(row);
}

std::string FixRunHarness::Run() {
    try {
        // Any std::exception leaving the run becomes its what() text; a normal return gives the
        // empty string.
        FixRun.StartFixRun();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    const auto difference =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return testing::AssertionFailure()
           << actual.size() << " bytes where " << expected.size() << " were expected, first "
           << "difference at offset " << (difference.first - actual.begin());
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& name :
         QDir(QString::fromStdString(folder))
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDir::NoSort)) {
        names.push_back(name.toStdString());
    }
    // Sorted so that callers can compare lists directly or take set differences.
    std::sort(names.begin(), names.end());
    return names;
}

int OpenDescriptorCount() {
    // Counts the entries listed in /proc/self/fd; callers compare two counts rather than use one
    // alone.
    return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}
