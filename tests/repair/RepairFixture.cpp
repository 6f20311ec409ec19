/*
 * Runs the content check and the repair of one file for the fixture, each with a stop flag that is
 * const false and no progress callback, so both run to the end. Write replaces a file with exactly
 * the given bytes, and Exists asks the file system whether a path is there.
 */
#include "RepairFixture.h"

#include "support/ReadWhole.h"

#include <fstream>
#include <sys/stat.h>

TCheckResult RepairFixture::Check(const std::string& path) {
    const std::atomic<bool> stop{false};
    return m_check.CheckFile(path, stop, nullptr);
}

TRepairOutcome RepairFixture::Repair(const std::string& name,
                                     std::vector<std::unique_ptr<TRepairStrategy>> strategies,
                                     const TRepairReferences& references) {
    TFileRepair repair(m_check, std::move(strategies));
    const std::atomic<bool> stop{false};
    // The copy goes beside the input in the test's folder, with "[Repaired]" in front of the name.
    return repair.RepairFile(Path(name), Path(RepairedPrefix + name), stop, nullptr, references);
}

TRepairOutcome RepairFixture::Repair(const std::string& name, const TRepairReferences& references) {
    return Repair(name, CreateRepairStrategies(), references);
}

void RepairFixture::Write(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool RepairFixture::Exists(const std::string& path) {
    struct stat status {};
    // lstat does not follow a final symbolic link, so a link whose target is gone still counts as
    // existing.
    return ::lstat(path.c_str(), &status) == 0;
}
