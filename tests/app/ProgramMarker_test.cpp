/*
 * Tests WriteProgramMarker, which records the program's path and a FirstRun value under
 * Software/<short name> in a key store and returns whether this start counts as a first run. Most
 * cases use FakeRegistry, whose Keys map key names to value maps, so stored text can be set
 * beforehand and read back through Text. Two cases use the file-backed FileRegistry, where
 * failures must arrive as AppError with messages naming the key or value, the file and the
 * system's cause. The last case runs unprivileged so the permission bits actually deny access.
 */
#include "app/ProgramMarker.h"

#include "platform/AppError.h"
#include "platform/FileRegistry.h"
#include "platform/doubles/FakePlatform.h"
#include "support/ProgramFolderFixture.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using Values = std::map<std::string, FakeRegistry::Value>;

std::string Text(const Values& values, const std::string& name) {
    const auto found = values.find(name);
    return found == values.end() ? "<none>" : found->second.Text;
}

TEST(ProgramMarker, CreatesTheKeyOnTheFirstStart) {
    FakeRegistry registry;
    EXPECT_TRUE(WriteProgramMarker(registry, "Velmora", "/opt/velmora/velmora"));
    ASSERT_EQ(registry.Keys.count("Software/Velmora"), 1u);
    const Values& values = registry.Keys["Software/Velmora"];
    // A first start writes exactly two values, Path and FirstRun.
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(Text(values, "Path"), "/opt/velmora/velmora");
    EXPECT_EQ(Text(values, "FirstRun"), "false");
}

TEST(ProgramMarker, ALaterStartIsNotAFirstRun) {
    FakeRegistry registry;
    WriteProgramMarker(registry, "Velmora", "/opt/velmora/velmora");
    // The second call finds FirstRun already "false" and returns false.
    EXPECT_FALSE(WriteProgramMarker(registry, "Velmora", "/opt/velmora/velmora"));
    EXPECT_EQ(Text(registry.Keys["Software/Velmora"], "FirstRun"), "false");
}

TEST(ProgramMarker, AnyFirstRunValueButLowerCaseFalseIsRewritten) {
    // "<none>" is a key without the value, as after deleting it.
    for (const std::string held : {"<none>", "", "False", "FALSE", "true", "false ", "0"}) {
        SCOPED_TRACE(held);
        FakeRegistry registry;
        Values& values = registry.Keys["Software/Velmora"];
        // A value the marker does not own must survive the rewrite.
        values["Other"] = {true, "kept"};
        if (held != "<none>") {
            values["FirstRun"] = {true, held};
        }
        // values refers into the store, so the checks after the call see what it wrote.
        EXPECT_TRUE(WriteProgramMarker(registry, "Velmora", "/p/velmora"));
        EXPECT_EQ(Text(values, "FirstRun"), "false");
        EXPECT_EQ(Text(values, "Other"), "kept");
    }
}

TEST(ProgramMarker, PathFollowsAMovedExecutableAndFirstRunStaysUntouched) {
    FakeRegistry registry;
    WriteProgramMarker(registry, "Velmora", "/opt/velmora/velmora");
    // The stored path is replaced by the new one while the result stays false.
    EXPECT_FALSE(WriteProgramMarker(registry, "Velmora", "/home/ann/apps/velmora"));
    EXPECT_EQ(Text(registry.Keys["Software/Velmora"], "Path"), "/home/ann/apps/velmora");
    EXPECT_EQ(Text(registry.Keys["Software/Velmora"], "FirstRun"), "false");
}

TEST(ProgramMarker, EachShortNameHasAKeyOfItsOwn) {
    FakeRegistry registry;
    EXPECT_TRUE(WriteProgramMarker(registry, "Velmora", "/p/velmora"));
    EXPECT_TRUE(WriteProgramMarker(registry, "Korvane", "/p/velmora"));
    EXPECT_EQ(registry.Keys.size(), 2u);
    EXPECT_EQ(ProgramMarkerKey("Korvane"), "Software/Korvane");
}

TEST(ProgramMarker, AFirstRunValueThatIsNoStringRaisesAfterPathIsWritten) {
    FakeRegistry registry;
    // The false first field marks a value that is no string; Path must already be written when the
    // call throws on it.
    registry.Keys["Software/Velmora"]["FirstRun"] = {false, "\x01"};
    EXPECT_THROW(WriteProgramMarker(registry, "Velmora", "/p/velmora"), AppError);
    EXPECT_EQ(Text(registry.Keys["Software/Velmora"], "Path"), "/p/velmora");
}

TEST(ProgramMarker, WorksOnTheFileStore) {
    const ProgramFolderFixture root;
    // The same sequence on disk: true on the first start, false on the second, and the second path
    // is the one read back.
    FileRegistry registry(root.Folder());
    EXPECT_TRUE(WriteProgramMarker(registry, "Velmora", "/opt/velmora/velmora"));
    EXPECT_FALSE(WriteProgramMarker(registry, "Velmora", "/srv/velmora"));
    const auto key = registry.OpenKey("Software/Velmora", false);
    EXPECT_EQ(key->ReadString("Path"), "/srv/velmora");
    EXPECT_EQ(key->ReadString("FirstRun"), "false");
}

// A root below a plain file cannot be made, whoever runs the test.
TEST(ProgramMarker, AStoreThatCannotBeWrittenRaises) {
    const ProgramFolderFixture folder;
    std::ofstream(folder.Path("plain")) << "x";
    // The store's root lies below a regular file, so its folder cannot be created.
    FileRegistry registry(folder.Path("plain") + "/registry");
    try {
        WriteProgramMarker(registry, "Velmora", "/p/velmora");
        FAIL() << "no error";
    } catch (const AppError& error) {
        // rfind from position 0 can only match at the start, so this checks that the message
        // begins with the key it failed to create.
        EXPECT_EQ(std::string(error.what()).rfind("Failed to create key Software/Velmora. ", 0), 0u)
            << error.what();
    }
}

// A store the user may not write: the error names the file or folder and the system's cause.
TEST(ProgramMarker, AStoreTheUserMayNotWriteNamesThePathAndTheCause) {
    struct Case {
        const char* Name;
        std::filesystem::perms Mode; // of the path below
        std::string Path;            // below the root; "" for the root itself
        std::string Failure;
        std::string Named;
    };
    // Read and execute without write: the folder can be listed and entered but gets no new files.
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec;
    const Case cases[] = {
        {"a read-only root", readOnly, "", "Failed to create key Software/Velmora",
         "Cannot create file \"<root>/Software.key\""},
        {"a read-only key file", std::filesystem::perms::owner_read, "Software/Velmora.key",
         "Failed to set data for 'Path'", "Cannot create file \"<root>/Software/Velmora.key\""},
        {"an unreadable key file", std::filesystem::perms::owner_write, "Software/Velmora.key",
         "Failed to set data for 'Path'", "Cannot open file \"<root>/Software/Velmora.key\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh folder, so one case's modes never reach the next.
        const ProgramFolderFixture folder;
        const std::string root = folder.Path("registry");
        std::filesystem::create_directory(root);
        // The key file cases first write the marker normally so the file exists before its mode is
        // narrowed; the root case leaves the root empty.
        if (!c.Path.empty()) {
            FileRegistry earlier(root);
            WriteProgramMarker(earlier, "Velmora", "/p/velmora");
        }
        HandToUnprivileged(folder.Folder());
        // With an empty Path this sets the mode of the root itself.
        std::filesystem::permissions(root + "/" + c.Path, c.Mode);
        std::string named = c.Named;
        // Replaces the six characters of "<root>" with the real root, e.g. "<root>/Software.key"
        // becomes the root path followed by "/Software.key".
        named.replace(named.find("<root>"), 6, root);
        RunUnprivileged([&] {
            FileRegistry registry(root);
            try {
                WriteProgramMarker(registry, "Velmora", "/p/velmora");
                ADD_FAILURE() << "no error";
            } catch (const AppError& error) {
                // The expected message joins the failure, the file statement and the text for
                // EACCES with ". " between them.
                EXPECT_EQ(std::string(error.what()),
                          c.Failure + ". " + named + ". " + std::strerror(EACCES));
            }
        });
    }
}

} // namespace
