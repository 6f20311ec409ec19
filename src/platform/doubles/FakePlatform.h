#pragma once

#include "platform/DesktopBus.h"
#include "platform/ErrorReport.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/SkinEngine.h"
#include "platform/Sound.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Jpeg.h"

#include <QImage>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Test doubles of the platform layer: they record what the program asked for and answer
// from queues that a test fills beforehand.

class FakeShell final : public Shell {
public:
    bool Open(const std::string& target) override {
        Opened.push_back(target);
        return !Fails;
    }
    std::vector<std::string> Opened;
    // Whether the desktop has nothing to open any target with.
    bool Fails = false;
};

class FakeSound final : public Sound {
public:
    void PlayAsync(const std::string& fileName) override { Played.push_back(fileName); }
    std::vector<std::string> Played;
};

// Keys are maps of name -> (is string, text). Failing makes OpenKey raise.
class FakeRegistry final : public Registry {
public:
    struct Value {
        bool IsString = true;
        std::string Text;
    };
    std::unique_ptr<RegistryKey> OpenKey(const std::string& path, bool create) override;
    std::map<std::string, std::map<std::string, Value>> Keys;
    bool Failing = false;
};

class FakeDialogs final : public Dialogs {
public:
    std::optional<std::vector<std::string>> OpenFiles(QWidget* parent,
                                                      const QString& filter) override;
    // Files chosen move the folder to the first one's, as a confirmed dialog does.
    std::string FilesFolder() const override { return FilesFolderNow; }
    void SetFilesFolder(const std::string& folder) override { FilesFolderNow = folder; }
    std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<std::string> BrowseFolder(QWidget* parent, const QString& title,
                                            const QString& initialFolder) override;
    std::optional<std::string> SaveFile(QWidget* parent, const QString& title,
                                        const QString& filter, const QString& initialName) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
    bool Ask(QWidget* parent, const QString& question) override;

    std::string FilesFolderNow;
    // Answers, taken front first; an empty queue answers "cancelled" (for Ask: no).
    std::deque<std::optional<std::vector<std::string>>> NextFiles;
    std::deque<std::optional<QColor>> NextColors;
    std::deque<std::optional<std::string>> NextFolders;
    std::deque<std::optional<std::string>> NextSaveNames;
    std::deque<bool> NextAnswers;
    // What was asked, and the folder each open dialog started in.
    std::vector<QString> Filters;
    std::vector<std::string> FilesFolders;
    std::vector<QColor> ColorInitials;
    std::vector<QString> FolderTitles;
    std::vector<QString> FolderInitials;
    std::vector<QString> SaveTitles;
    std::vector<QString> Messages;
    std::vector<QString> Questions;
};

class FakeErrorReport final : public ErrorReport {
public:
    void Report(const std::string& text) override { Reports.push_back(text); }
    std::vector<std::string> Reports;
};

// Decodes with Qt's own reader, so tests need no libjpeg fixtures; a path listed in
// Failures raises that text instead.
class FakeJpeg final : public Jpeg {
public:
    QImage Decode(const std::string& path) override;
    void Check(const std::string& path) override { Decode(path); }
    std::vector<std::string> Decoded;
    std::map<std::string, std::string> Failures;
};

// Answers from Script (each value taken modulo the range) and then 0; counts reseeds.
class FakeRandom final : public Random {
public:
    void Randomize() override { ++Randomizes; }
    void Seed(std::uint64_t) override { ++Randomizes; }
    int Next(int range) override;
    std::deque<int> Script;
    std::vector<int> Ranges;
    int Randomizes = 0;
};

// Loads skin files as the real engine does (a missing file keeps the skin, a bad one raises) but
// paints no window: it records what it was asked.
class FakeSkinEngine final : public SkinEngine {
public:
    void Configure(const SkinEngineSettings& settings) override { Settings = settings; }
    void SetSkinFile(const std::string& path) override;
    std::string SkinFile() const override { return LoadedFile; }
    bool Active() const override { return IsActive; }
    void SetActive(bool active) override;
    void Refresh() override { ++Refreshes; }

    SkinEngineSettings Settings;
    std::string LoadedFile;
    bool IsActive = false;
    // Every path handed to SetSkinFile, loaded or not.
    std::vector<std::string> SkinFiles;
    std::vector<bool> ActiveChanges;
    int Refreshes = 0;
};

// Records every message; a test reads them back in order.
class FakeDesktopBus final : public DesktopBus {
public:
    struct Message {
        QString Service; // empty for a signal
        QString Path;
        QString Interface;
        QString Member;
        QVariantList Arguments;
    };
    void EmitSignal(const QString& path, const QString& interface, const QString& name,
                    const QVariantList& arguments) override {
        Sent.push_back({{}, path, interface, name, arguments});
    }
    void CallMethod(const QString& service, const QString& path, const QString& interface,
                    const QString& method, const QVariantList& arguments) override {
        Sent.push_back({service, path, interface, method, arguments});
    }
    std::vector<Message> Sent;
};

struct FakePlatform {
    FakeShell shell;
    FakeSound sound;
    FakeRegistry registry;
    FakeDialogs dialogs;
    FakeErrorReport errors;
    FakeJpeg jpeg;
    FakeRandom random;
    FakeSkinEngine skins;
    FakeDesktopBus bus;
    Platform Services() {
        return {shell, sound, registry, dialogs, errors, jpeg, random, skins, bus};
    }
};
