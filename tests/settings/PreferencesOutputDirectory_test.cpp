#include "settings/ValidateOutputDirectory.h"

#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct FolderCase {
    const char* Name; // below the temporary folder; "" for the field left empty
    bool Valid;
    const char* Exists; // what is a folder afterwards ("" for nothing to check)
    const char* Missing;
};

TEST(ValidateOutputDirectoryTest, ExistingOrOneLevelBelowAnExistingFolder) {
    const FolderCase cases[] = {
        {"existing", true, "existing", ""},      {"new", true, "new", ""},
        {"with slash/", true, "with slash", ""}, {"existing/inner", true, "existing/inner", ""},
        {"two/levels", false, "", "two"},        {"a file", false, "", ""},
        {"a file/below", false, "", ""},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ProgramFolderFixture folder;
        const QString root = QString::fromStdString(folder.Folder());
        ASSERT_TRUE(QDir().mkdir(root + "existing"));
        QFile file(root + "a file");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();

        EXPECT_EQ(ValidateOutputDirectory(root + c.Name), c.Valid);
        if (*c.Exists != '\0') {
            EXPECT_TRUE(QDir(root + c.Exists).exists());
        }
        if (*c.Missing != '\0') {
            EXPECT_FALSE(QFile::exists(root + c.Missing));
        }
        EXPECT_TRUE(QFileInfo(root + "a file").isFile());
    }
}

TEST(ValidateOutputDirectoryTest, EmptyNameFailsThoughTheCurrentFolderExists) {
    ASSERT_TRUE(QDir::current().exists());
    EXPECT_FALSE(ValidateOutputDirectory(""));
}

} // namespace
