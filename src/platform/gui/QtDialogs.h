#pragma once

#include "platform/gui/Dialogs.h"

// The standard dialogs: Qt's own, and a file dialog of our own for files and folders, since
// Qt's cannot list names that are not UTF-8.
class QtDialogs final : public Dialogs {
public:
    std::optional<std::vector<std::string>> OpenFiles(QWidget* parent,
                                                      const QString& filter) override;
    std::string FilesFolder() const override { return m_lastFilesFolder; }
    void SetFilesFolder(const std::string& folder) override { m_lastFilesFolder = folder; }
    std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial) override;
    std::optional<std::string> BrowseFolder(QWidget* parent, const QString& title,
                                            const QString& initialFolder) override;
    std::optional<std::string> SaveFile(QWidget* parent, const QString& title,
                                        const QString& filter, const QString& initialName) override;
    void ShowMessage(QWidget* parent, const QString& text) override;
    bool Ask(QWidget* parent, const QString& question) override;

    // "label|patterns|label|patterns" as Qt name filters, "label (patterns)" each with the
    // patterns separated by blanks. A trailing label without patterns gets none.
    static QStringList NameFilters(const QString& filter);
    // initialFolder when it is an existing folder, else the desktop folder, else home.
    static QString StartFolder(const QString& initialFolder);

private:
    // Where the open dialog was last confirmed: it opens there again.
    std::string m_lastFilesFolder;
};
