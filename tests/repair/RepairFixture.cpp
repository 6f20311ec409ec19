#include "RepairFixture.h"

#include "support/ReadWhole.h"

#include "check/FileBytes.h"

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

TCheckResult RepairFixture::Check(const std::string& path) {
    const std::atomic<bool> stop{false};
    return m_check.CheckFile(path, stop, nullptr);
}

TRepairOutcome RepairFixture::Repair(const std::string& name,
                                     std::vector<std::unique_ptr<TRepairStrategy>> strategies) {
    TFileRepair repair(m_check, std::move(strategies));
    const std::atomic<bool> stop{false};
    return repair.RepairFile(Path(name), Path(RepairedPrefix + name), stop, nullptr);
}

TRepairOutcome RepairFixture::Repair(const std::string& name) {
    return Repair(name, CreateRepairStrategies());
}

TRepairAnswer RepairFixture::RepairBytes(TRepairStrategy& strategy, const std::string& input,
                                         std::string& output, const TCheckResult& before) {
    const std::string in = Path("strategy-input");
    const std::string out = Path("strategy-output");
    Write(in, input);
    const int inFd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    const int outFd = ::open(out.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(inFd, 0);
    EXPECT_GE(outFd, 0);
    TFileBytes bytes(inFd, static_cast<std::int64_t>(input.size()));
    const std::atomic<bool> stop{false};
    const std::function<void(std::int64_t)> progress;
    const TRepairInput job{in, inFd, bytes, before, stop, progress};
    EXPECT_TRUE(strategy.Takes(job));
    TRepairAnswer answer = strategy.Repair(job, outFd);
    ::close(inFd);
    ::close(outFd);
    output = ReadWhole(out);
    return answer;
}

void RepairFixture::Write(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool RepairFixture::Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}
