#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// The standard modal dialogs. Every call returns std::nullopt when the user cancels.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Multi-select open dialog. filter is "label|patterns|label|patterns...", patterns joined
    // by ";"; the first entry is preselected. Chosen names need not exist. Paths are bytes, so
    // a name that is not UTF-8 comes back exactly.
    virtual std::optional<std::vector<std::string>> OpenFiles(QWidget* parent,
                                                              const QString& filter) = 0;
    // The folder the open dialog starts in: where it was last confirmed, which the program
    // keeps across starts. Empty: the home folder.
    virtual std::string FilesFolder() const = 0;
    virtual void SetFilesFolder(const std::string& folder) = 0;
    virtual std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) = 0;
    // Folder browser; initialFolder is preselected when it exists. The path in bytes.
    virtual std::optional<std::string> BrowseFolder(QWidget* parent, const QString& title,
                                                    const QString& initialFolder) = 0;
    // Save dialog for one file name, in bytes. An existing file is not confirmed here: the
    // caller asks, naming every file it is about to replace. filter as for OpenFiles.
    virtual std::optional<std::string> SaveFile(QWidget* parent, const QString& title,
                                                const QString& filter,
                                                const QString& initialName) = 0;
    // A message box with an OK button, under the application title.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // A question with Yes and No buttons, under the application title; true only for Yes, so a
    // box closed without an answer says no.
    virtual bool Ask(QWidget* parent, const QString& question) = 0;
};
