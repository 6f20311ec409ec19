/*
 * Checks FileRegistry, which stores keys under a root folder: each key path maps to a "<name>.key"
 * file, parent keys get a folder and a key file of their own, and key handles read and write named
 * string values. The tests cover persistence across registry instances, escaping of awkward names
 * and texts, values of other types, damaged files, writes that run out of room, missing or deleted
 * keys, and invalid paths. Each test gets a fresh temporary folder, and ErrorOf turns a thrown
 * AppError into its message so that exact wording can be compared.
 */
#include "platform/FileRegistry.h"
#include "platform/AppError.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

class FileRegistryTest : public ::testing::Test {
protected:
    // A subfolder of the temporary folder, so tests can check that the registry did not create it.
    std::filesystem::path Root() const { return m_dir.path().toStdString() + "/registry"; }

    // Plants raw bytes in a key file, creating its folders, so tests can read contents the
    // registry never wrote.
    void WriteKeyFile(const std::string& relative, const std::string& content) const {
        std::filesystem::create_directories((Root() / relative).parent_path());
        std::ofstream(Root() / relative, std::ios::binary) << content;
    }

    // Lists every file and folder under Root as sorted relative paths, so a test can assert the
    // exact contents, including the absence of leftover temporary files.
    std::vector<std::string> FilesUnderRoot() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Root())) {
            files.push_back(std::filesystem::relative(entry.path(), Root()).string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    QTemporaryDir m_dir;
};

// Gives "no error" when the call returns normally; any exception other than AppError propagates to
// the test.
template <class Call> std::string ErrorOf(Call&& call) {
    try {
        call();
    } catch (const AppError& e) {
        return e.what();
    }
    return "no error";
}

TEST_F(FileRegistryTest, CreatedKeyHoldsWrittenStrings) {
    FileRegistry registry(Root());
    const auto key = registry.OpenKey("Software/Velmora", true);
    key->WriteString("Path", "/opt/velmora/velmora");
    key->WriteString("FirstRun", "false");
    EXPECT_EQ(key->ReadString("Path"), "/opt/velmora/velmora");
    EXPECT_EQ(key->ReadString("FirstRun"), "false");
    key->WriteString("Path", "/home/user/velmora");
    EXPECT_EQ(key->ReadString("Path"), "/home/user/velmora");
    EXPECT_EQ(key->ReadString("FirstRun"), "false");
    // The parent key is created with it, and no temporary file is left behind.
    const std::vector<std::string> expected{"Software", "Software.key", "Software/Velmora.key"};
    // Exactly three entries: the Software folder, its own key file and Velmora's key file inside
    // it.
    EXPECT_EQ(FilesUnderRoot(), expected);
}

TEST_F(FileRegistryTest, MissingValueReadsEmpty) {
    FileRegistry registry(Root());
    const auto key = registry.OpenKey("Software/Velmora", true);
    // A missing value reads as empty rather than raising, whether the key is empty or holds other
    // values.
    EXPECT_EQ(key->ReadString("FirstRun"), "");
    key->WriteString("Path", "x");
    EXPECT_EQ(key->ReadString("FirstRun"), "");
    // Names are matched case-sensitively: "firstrun" does not find "FirstRun".
    EXPECT_EQ(key->ReadString("firstrun"), "");
}

TEST_F(FileRegistryTest, ValuesPersistForANewStoreOnTheSameRoot) {
    struct Entry {
        std::string Name;
        std::string Value;
    };
    // Names and texts that the file format has to protect.
    const std::vector<Entry> entries{
        {"Path", "/opt/velmora/velmora"},
        {"", "default value"},
        {"a=b", "c=d"},
        {"50%", "%41 stays %41"},
        {"x:y", "sz:not a type"},
        {"lines", "first\nsecond\r\nthird"},
        {"controls", "tab\there\x01\x1f\0end"s},
        {"blanks", "  padded  "},
        {"empty", ""},
        {"中文", "宋体 ünïcödé"},
    };
    {
        // This registry is destroyed at the end of the block, before the second one opens, so the
        // reads below must come from the files.
        FileRegistry registry(Root());
        const auto key = registry.OpenKey("Software/Velmora", true);
        for (const Entry& entry : entries) {
            key->WriteString(entry.Name, entry.Value);
        }
    }
    FileRegistry registry(Root());
    // Opened without create, so this succeeds only because the first registry left the key file
    // behind.
    const auto key = registry.OpenKey("Software/Velmora", false);
    for (const Entry& entry : entries) {
        EXPECT_EQ(key->ReadString(entry.Name), entry.Value) << entry.Name;
    }
}

TEST_F(FileRegistryTest, TwoHandlesOfOneKeySeeEachOthersValues) {
    FileRegistry registry(Root());
    const auto first = registry.OpenKey("Software/Velmora", true);
    // Each handle's write must be visible through the other, so neither handle may keep a stale
    // copy that overwrites the other's value.
    const auto second = registry.OpenKey("Software/Velmora", true);
    first->WriteString("Path", "one");
    second->WriteString("FirstRun", "false");
    EXPECT_EQ(second->ReadString("Path"), "one");
    EXPECT_EQ(first->ReadString("FirstRun"), "false");
}

TEST_F(FileRegistryTest, KeysAreSeparate) {
    FileRegistry registry(Root());
    registry.OpenKey("Software/Velmora", true)->WriteString("FirstRun", "false");
    const auto other = registry.OpenKey("Software/Other", true);
    EXPECT_EQ(other->ReadString("FirstRun"), "");
    // The parent key exists, since it was created together with its child, but it holds none of
    // the child's values.
    EXPECT_EQ(registry.OpenKey("Software", false)->ReadString("FirstRun"), "");
}

TEST_F(FileRegistryTest, ValueOfAnotherTypeCannotBeReadAsText) {
    // Planted file with "name=type:text" lines ending in CRLF; the dword value is present but
    // cannot be read as a string.
    WriteKeyFile("Software/Velmora.key", "FirstRun=dword:1\r\nPath=sz:/opt/v\r\n\r\n");
    FileRegistry registry(Root());
    const auto key = registry.OpenKey("Software/Velmora", false);
    EXPECT_EQ(ErrorOf([&] { key->ReadString("FirstRun"); }), "Invalid data type for 'FirstRun'");
    EXPECT_EQ(key->ReadString("Path"), "/opt/v");
    // Writing a string replaces the value whatever its type was.
    key->WriteString("FirstRun", "false");
    EXPECT_EQ(key->ReadString("FirstRun"), "false");
}

TEST_F(FileRegistryTest, DamagedKeyFileIsReportedOnceAndWrittenAnew) {
    WriteKeyFile("Software/Velmora.key", "Path=sz:/opt/v\nno separator here\nFirstRun=sz:no\n");
    FileRegistry registry(Root());
    const auto key = registry.OpenKey("Software/Velmora", true);
    const std::string file = (Root() / "Software/Velmora.key").string();
    const std::string damage = "Damaged key file " + file + ", line 2";
    // Even a read of a good line fails while the file is damaged, with the damage appended to the
    // get-data message.
    EXPECT_EQ(ErrorOf([&] { key->ReadString("Path"); }),
              "Failed to get data for 'Path'. " + damage);
    // The write that meets the damage stores its value, keeps the readable ones and says so.
    EXPECT_EQ(ErrorOf([&] { key->WriteString("Path", "/home/user/velmora"); }),
              damage + ". The key was written anew without its damaged lines.");
    // The write after the rewrite succeeds silently, so the damage is reported only once.
    EXPECT_EQ(ErrorOf([&] { key->WriteString("FirstRun", "false"); }), "no error");
    const auto reopened = FileRegistry(Root()).OpenKey("Software/Velmora", false);
    EXPECT_EQ(reopened->ReadString("Path"), "/home/user/velmora");
    EXPECT_EQ(reopened->ReadString("FirstRun"), "false");
    const std::vector<std::string> expected{"Software", "Software.key", "Software/Velmora.key"};
    EXPECT_EQ(FilesUnderRoot(), expected);
}

TEST_F(FileRegistryTest, WriteThatRunsOutOfRoomKeepsTheKeyFileWhole) {
    FileRegistry registry(Root());
    const auto key = registry.OpenKey("Software/Velmora", true);
    key->WriteString("Path", "/opt/velmora/velmora");
    const std::string file = (Root() / "Software/Velmora.key").string();
    const auto before = std::filesystem::file_size(file);
    std::string error;
    bool limited = false;
    {
        // Caps file size at 8 bytes above the current file, so writing the 64-character value
        // fails with EFBIG; Active() is recorded here and asserted after the cap is lifted.
        const FileSizeLimit limit(before + 8);
        limited = limit.Active();
        error = ErrorOf([&] { key->WriteString("Path", std::string(64, 'x')); });
    }
    ASSERT_TRUE(limited);
    EXPECT_EQ(error, "Failed to set data for 'Path'. Cannot create file \"" + file + "\". " +
                         std::string(std::strerror(EFBIG)));
    // The old value survives and the listing shows no partial temporary file.
    EXPECT_EQ(key->ReadString("Path"), "/opt/velmora/velmora");
    const std::vector<std::string> expected{"Software", "Software.key", "Software/Velmora.key"};
    EXPECT_EQ(FilesUnderRoot(), expected);
}

TEST_F(FileRegistryTest, AKeyFileNameOf255BytesIsWrittenAndRewritten) {
    FileRegistry registry(Root());
    // 251 characters plus ".key" make a 255-byte file name, and the second write, a rewrite, must
    // succeed at that length too.
    const std::string name(255 - 4, 'k');
    const auto key = registry.OpenKey("Software/" + name, true);
    key->WriteString("Path", "one");
    key->WriteString("Path", "two");
    EXPECT_EQ(registry.OpenKey("Software/" + name, false)->ReadString("Path"), "two");
    const std::vector<std::string> expected{"Software", "Software.key",
                                            "Software/" + name + ".key"};
    EXPECT_EQ(FilesUnderRoot(), expected);
}

TEST_F(FileRegistryTest, MissingKeyOpensOnlyWithCreate) {
    FileRegistry registry(Root());
    // Open without create on an empty registry fails, naming the key file it looked for, and
    // leaves Root uncreated.
    EXPECT_EQ(ErrorOf([&] { registry.OpenKey("Software/Velmora", false); }),
              "Failed to open key Software/Velmora. Cannot open file \"" +
                  (Root() / "Software/Velmora.key").string() + "\". No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(Root()));
    registry.OpenKey("Software/Velmora", true);
    EXPECT_EQ(ErrorOf([&] { registry.OpenKey("Software/Velmora", false); }), "no error");
    // The parent opens because creating the child also created Software.key.
    EXPECT_EQ(ErrorOf([&] { registry.OpenKey("Software", false); }), "no error");
    // A child key is never created implicitly by opening without create.
    EXPECT_EQ(ErrorOf([&] { registry.OpenKey("Software/Velmora/Sub", false); }),
              "Failed to open key Software/Velmora/Sub. Cannot open file \"" +
                  (Root() / "Software/Velmora/Sub.key").string() + "\". No such file or directory");
}

TEST_F(FileRegistryTest, UnwritableRootRaises) {
    // A file where a folder should be stops a write even for root, unlike permission bits.
    const std::string root = m_dir.path().toStdString() + "/plain/registry";
    std::ofstream(m_dir.path().toStdString() + "/plain") << "not a folder";
    FileRegistry registry(root);
    // Creating fails while making the folder, and opening fails with the same "Not a directory"
    // text, naming the key file.
    EXPECT_EQ(ErrorOf([&] { registry.OpenKey("Software/Velmora", true); }),
              "Failed to create key Software/Velmora. Cannot create folder \"" + root +
                  "\". Not a directory");
    EXPECT_EQ(ErrorOf([&] { registry.OpenKey("Software/Velmora", false); }),
              "Failed to open key Software/Velmora. Cannot open file \"" + root +
                  "/Software/Velmora.key\". Not a directory");
}

TEST_F(FileRegistryTest, DeletedKeyFailsInsteadOfComingBack) {
    FileRegistry registry(Root());
    const auto key = registry.OpenKey("Software/Velmora", true);
    const std::string file = (Root() / "Software/Velmora.key").string();
    // The file is removed behind the open handle; the write then fails instead of recreating it.
    std::filesystem::remove(file);
    EXPECT_EQ(ErrorOf([&] { key->WriteString("Path", "x"); }),
              "Failed to set data for 'Path'. Cannot open file \"" + file +
                  "\". No such file or directory");
    EXPECT_EQ(ErrorOf([&] { key->ReadString("Path"); }),
              "Failed to get data for 'Path'. Cannot open file \"" + file +
                  "\". No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(Root() / "Software/Velmora.key"));
}

TEST_F(FileRegistryTest, EmptyPartsOfAPathAreIgnored) {
    FileRegistry registry(Root());
    // Leading, doubled and trailing slashes are dropped, so this names the same key as
    // "Software/Velmora".
    registry.OpenKey("/Software//Velmora/", true)->WriteString("Path", "x");
    EXPECT_EQ(registry.OpenKey("Software/Velmora", false)->ReadString("Path"), "x");
    // An edition without a short name opens "Software/" itself.
    registry.OpenKey("Software/", true)->WriteString("FirstRun", "false");
    EXPECT_EQ(registry.OpenKey("Software", false)->ReadString("FirstRun"), "false");
}

TEST_F(FileRegistryTest, PathsThatNameNoKeyRaise) {
    // The registry root is one level below Root, so a missing Root afterwards shows that no folder
    // at all was made.
    FileRegistry registry(Root() / "inner");
    // Each path is empty once empty parts are dropped or contains a "." or ".." part; all are
    // rejected with the "Invalid argument" text.
    for (const std::string path : {"", "/", "..", "Software/../../escape", "./Software"}) {
        EXPECT_EQ(ErrorOf([&] { registry.OpenKey(path, true); }),
                  "Failed to create key " + path + ". Invalid argument");
    }
    EXPECT_FALSE(std::filesystem::exists(Root()));
}

TEST(FileRegistryDefault, LivesInTheUsersConfigFolder) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The default root is <generic config folder>/velmora/registry, with the config folder
    // converted to local bytes by QFile::encodeName.
    EXPECT_EQ(FileRegistry::DefaultRoot(),
              std::filesystem::path(QFile::encodeName(config).toStdString()) / "velmora" /
                  "registry");
}

} // namespace
