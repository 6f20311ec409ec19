#pragma once

#include "platform/NameFilters.h"

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

struct FolderEntry;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// A file dialog that lists folders by the bytes of their names. Qt's own dialog passes over
// names that are not UTF-8 (GBK names from older Chinese systems, Latin-1 names from old
// discs), so such a file could not be chosen there; here it is listed and returned exactly.
class ByteFileDialog final : public QDialog {
    Q_OBJECT
public:
    // Files to open, one file name to save under (the file need not exist), or one folder.
    enum class Mode { Files, Save, Folder };

    // types: the file types offered, the first one preselected; unused when choosing a folder.
    ByteFileDialog(QWidget* parent, Mode mode, std::vector<NameFilter> types);

    // Lists this folder. One that cannot be read leaves the listing as it was and says why.
    void ShowFolder(const std::string& folder);
    const std::string& Folder() const { return m_folder; }
    // Fills in the name field, as a save dialog offers a name.
    void OfferName(const QString& name);
    // After the dialog was accepted: the chosen full paths, in the order listed or typed.
    const std::vector<std::string>& Chosen() const { return m_chosen; }

    // Names of entries starting with this are not listed, as in the desktop's own dialogs.
    static constexpr char HiddenMark = '.';

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill(const std::vector<FolderEntry>& entries);
    void Activate(const QTreeWidgetItem* item);
    void ShowSelectionAsNames();
    void Confirm();
    void ConfirmTypedNames(const QString& typed);
    void GoToTypedFolder();
    void Finish(std::vector<std::string> paths);
    void Say(const QString& message);
    std::vector<const QTreeWidgetItem*> SelectedEntries() const;

    const Mode m_mode;
    const std::vector<NameFilter> m_types;
    std::string m_folder;
    std::vector<std::string> m_chosen;
    // The bytes of the selected files' names while the name field shows them; the field's
    // text may have replacement marks in them, and a long selection is cut short there.
    std::vector<std::string> m_selectionNames;

    QLineEdit* m_folderEdit;
    QTreeWidget* m_list;
    QLabel* m_message;
    QLineEdit* m_nameEdit;
    QComboBox* m_typeCombo;
};
