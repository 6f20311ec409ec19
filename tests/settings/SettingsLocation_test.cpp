#include "settings/SettingsLocation.h"

#include "platform/AppError.h"
#include "settings/OutputOptionsStore.h"
#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr uid_t Nobody = 65534;

// Runs body in a child process as an unprivileged user, with HOME set to home, and returns the
// text body returned. As root the child drops to "nobody", so permission checks apply.
std::string RunUnprivileged(const std::string& home, const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return "pipe failed";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) {
            report = "cannot drop privileges";
        } else {
            qputenv("HOME", QByteArray::fromStdString(home));
            try {
                report = body();
            } catch (const AppError& error) {
                report = std::string("error: ") + error.what();
            }
        }
        [[maybe_unused]] const ssize_t written = ::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return report;
}

class SettingsLocation : public testing::Test {
protected:
    std::string ShippedFile() const { return Program.Path("option.ini"); }

    ProgramFolderFixture Program;
};

TEST_F(SettingsLocation, AWritableProgramFolderKeepsTheFileBesideTheExecutable) {
    // A copy in the user's folder, from some earlier system-wide install, is not looked at.
    QDir().mkpath(QString::fromStdString(UserSettingsFolder()));
    const std::string stray = UserSettingsFolder() + "option.ini";
    std::ofstream(stray, std::ios::binary) << "[option]\nOutputDirOption=2\n";
    std::ofstream(ShippedFile(), std::ios::binary) << "[option]\nOutputDirOption=1\n";

    EXPECT_EQ(SettingsFileToRead(Program.Folder(), "option.ini"), ShippedFile());
    EXPECT_EQ(SettingsFileToWrite(Program.Folder(), "option.ini"), ShippedFile());
    TOutputOptions options;
    LoadOutputOptions(Program.Folder(), options);
    EXPECT_EQ(options.OutputDirOption, 1);
    options.OutputDirOption = 0;
    SaveOutputOptions(Program.Folder(), options);

    EXPECT_NE(ReadWhole(ShippedFile()).find("OutputDirOption=0"), std::string::npos);
    EXPECT_EQ(ReadWhole(stray), "[option]\nOutputDirOption=2\n");
    QFile::remove(QString::fromStdString(stray));
}

// A system-wide install: the program folder and its shipped option.ini belong to root and are
// read-only; the user reads the shipped copy until the first save, which lands in the user's
// config folder with the shipped keys kept.
TEST_F(SettingsLocation, AReadOnlyProgramFolderSendsTheFileToTheUsersConfigFolder) {
    const std::string shipped = "[option]\r\nvideo1=2\r\nOutputDirOption=1\r\n";
    std::ofstream(ShippedFile(), std::ios::binary) << shipped;
    const QString folder = QString::fromStdString(Program.Folder());
    QFile(QString::fromStdString(ShippedFile()))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const auto readAndEnter = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile::setPermissions(folder, readAndEnter);
    QTemporaryDir home;
    QFile::setPermissions(home.path(), readAndEnter | QFileDevice::WriteOwner);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(home.path().toLocal8Bit().constData(), Nobody, Nobody), 0);
    }
    const std::string userFile = home.path().toStdString() + "/.qttest/config/velmora/option.ini";

    const std::string report = RunUnprivileged(home.path().toStdString(), [&] {
        std::ostringstream out;
        out << "read before save: " << SettingsFileToRead(Program.Folder(), "option.ini") << "\n";
        TOutputOptions options;
        LoadOutputOptions(Program.Folder(), options);
        out << "loaded: " << options.OutputDirOption << "\n";
        options.OutputDirOption = 2;
        SaveOutputOptions(Program.Folder(), options);
        out << "read after save: " << SettingsFileToRead(Program.Folder(), "option.ini") << "\n";
        LoadOutputOptions(Program.Folder(), options);
        out << "loaded: " << options.OutputDirOption << "\n";
        return out.str();
    });
    QFile::setPermissions(folder, readAndEnter | QFileDevice::WriteOwner);

    EXPECT_EQ(report, "read before save: " + ShippedFile() + "\nloaded: 1\n" +
                          "read after save: " + userFile + "\nloaded: 2\n");
    EXPECT_EQ(ReadWhole(ShippedFile()), shipped);
    const std::string saved = ReadWhole(userFile);
    EXPECT_NE(saved.find("video1=2\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("OutputDirOption=2\r\n"), std::string::npos) << saved;
}

} // namespace
