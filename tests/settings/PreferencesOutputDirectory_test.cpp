/*
 * Checks ValidateOutputDirectory on paths below a fresh temporary folder. An existing folder is
 * accepted, and a missing folder directly under an existing one is created and accepted. A path
 * two missing levels deep, a path through a file and the empty name are all refused.
 */
#include "settings/ValidateOutputDirectory.h"

#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct FolderCase {
    const char* Name; // below the temporary folder; "" for the field left empty
    bool Valid;
    const char* Exists; // what is a folder afterwards ("" for nothing to check)
    // What must not exist afterwards, showing that a refused path leaves no partial folder behind.
    const char* Missing;
};

TEST(ValidateOutputDirectoryTest, ExistingOrOneLevelBelowAnExistingFolder) {
    const FolderCase cases[] = {
        {"existing", true, "existing", ""},
        {"new", true, "new", ""},
        {"with slash/", true, "with slash", ""},
        {"existing/inner", true, "existing/inner", ""},
        {"two/levels", false, "", "two"},
        {"a file", false, "", ""},
        {"a file/below", false, "", ""},
        // GBK and Latin-1 names: made and found under their own bytes.
        {"\xD6\xD0\xCE\xC4", true, "\xD6\xD0\xCE\xC4", ""},
        {"existing/caf\xE9", true, "existing/caf\xE9", ""},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new temporary folder for every case, so a folder made by one case cannot make a later
        // case pass.
        ProgramFolderFixture folder;
        const std::string root = folder.Folder();
        ASSERT_TRUE(fs::create_directory(root + "existing"));
        std::ofstream(root + "a file").close();

        EXPECT_EQ(ValidateOutputDirectory(root + c.Name), c.Valid);
        if (*c.Exists != '\0') {
            EXPECT_TRUE(fs::is_directory(root + c.Exists));
        }
        if (*c.Missing != '\0') {
            EXPECT_FALSE(fs::exists(root + c.Missing));
        }
        // The plain file must survive every case, even those whose path runs through it.
        EXPECT_TRUE(fs::is_regular_file(root + "a file"));
    }
}

// An empty name is refused, not taken as the current folder.
TEST(ValidateOutputDirectoryTest, EmptyNameFailsThoughTheCurrentFolderExists) {
    ASSERT_TRUE(QDir::current().exists());
    EXPECT_FALSE(ValidateOutputDirectory(""));
}

} // namespace
