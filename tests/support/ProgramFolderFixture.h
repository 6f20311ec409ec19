#pragma once

#include <QTemporaryDir>
#include <string>

// A temporary program folder for one test; removed with the fixture.
class ProgramFolderFixture {
public:
    ProgramFolderFixture() = default;
    // The folder with a trailing "/", as the program's ProgramFolder.
    std::string Folder() const { return m_dir.path().toStdString() + "/"; }
    // Full path of a file inside the folder.
    std::string Path(const std::string& name) const { return Folder() + name; }

private:
    QTemporaryDir m_dir;
};
