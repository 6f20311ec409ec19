/*
 * Tests the reader of the More list. One test checks where the list file's path is built. The
 * others check how Count, the MoreN and MoreNName keys and an unreadable file turn into a vector
 * of pages. Each test gets a fresh program folder from ProgramFolderFixture.
 */
#include "platform/AppError.h"
#include "support/ProgramFolderFixture.h"
#include "ui/MoreSoftwareList.h"

#include <QDir>
#include <fstream>
#include <gtest/gtest.h>

// Lets gtest print a page as {file, name} when a comparison of page vectors fails.
void PrintTo(const TMorePage& page, std::ostream* out) {
    *out << "{" << page.File << ", " << page.Name << "}";
}

namespace {

class MoreSoftwareListTest : public testing::Test {
protected:
    // Creates the More folder first, since ofstream makes no folders, then writes in binary so
    // CRLF endings reach the reader unchanged.
    std::string Write(const std::string& text) {
        QDir(QString::fromStdString(Folder.Folder())).mkdir("More");
        const std::string path = MoreSoftwareListName(Folder.Folder(), "Velmora");
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    ProgramFolderFixture Folder;
};

TEST_F(MoreSoftwareListTest, NameLiesInTheMoreFolder) {
    EXPECT_EQ(MoreSoftwareListName("/p/", "Velmora"), "/p/More/Velmora_MoreData.ini");
}

TEST_F(MoreSoftwareListTest, PagesFollowCountInOrder) {
    const std::string path = Write("[data]\r\nCount=2\r\nMore0=a.htm\r\nMore0Name=First\r\n"
                                   "More1=sub/b.htm\r\nMore1Name=Second\r\n");
    EXPECT_EQ(ReadMoreSoftwareList(path),
              (std::vector<TMorePage>{{"a.htm", "First"}, {"sub/b.htm", "Second"}}));
}

TEST_F(MoreSoftwareListTest, CountDecidesHowManyPagesThereAre) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<TMorePage> pages;
    };
    // Count alone decides the number of pages: missing, zero, negative or non-numeric counts give
    // none. Entries past those written, and empty or blank values, become None, and entries beyond
    // Count are ignored. The section name matches regardless of case.
    const Case cases[] = {
        {"missing list", "", {}},
        {"count zero", "[data]\nCount=0\nMore0=a.htm\nMore0Name=A\n", {}},
        {"count missing", "[data]\nMore0=a.htm\nMore0Name=A\n", {}},
        {"count negative", "[data]\nCount=-3\nMore0=a.htm\n", {}},
        {"count not a number", "[data]\nCount=two\nMore0=a.htm\n", {}},
        {"count larger than the entries",
         "[data]\nCount=3\nMore0=a.htm\nMore0Name=A\n",
         {{"a.htm", "A"}, {"None", "None"}, {"None", "None"}}},
        {"fewer than the entries",
         "[DATA]\nCount=1\nMore0=a.htm\nMore1=b.htm\n",
         {{"a.htm", "None"}}},
        {"empty values", "[data]\nCount=1\nMore0=\nMore0Name=  \n", {{"None", "None"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            c.text.empty() ? MoreSoftwareListName(Folder.Folder(), "Velmora") : Write(c.text);
        EXPECT_EQ(ReadMoreSoftwareList(path), c.pages);
    }
}

TEST_F(MoreSoftwareListTest, ListThatCannotBeReadIsAnError) {
    const std::string path = MoreSoftwareListName(Folder.Folder(), "Velmora");
    // A folder sits at the list's path, so it exists but cannot be read as a file, and reading
    // throws AppError.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    EXPECT_THROW(ReadMoreSoftwareList(path), AppError);
}

} // namespace
