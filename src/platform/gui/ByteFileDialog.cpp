/*
 * Shows a file dialog that lists folders by their byte names and returns chosen paths as bytes.
 * The constructor builds and wires the widgets but lists nothing; a folder appears once ShowFolder
 * is called. ShowFolder reads the folder, and Fill turns its entries into rows, filtered by the
 * chosen type. Selecting files copies their byte names into m_selectionNames and their shown names
 * into the name field. Confirm decides between those names, typed names or entering a folder, and
 * Finish stores m_chosen and accepts. m_folder is the folder every relative name and navigation
 * step starts from.
 */
#include "platform/gui/ByteFileDialog.h"

#include "platform/BytePaths.h"
#include "platform/gui/FolderEntryItem.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <cstring>

namespace {

// "/music" and "a" give "/music/a"; "/" and "a" give "/a", with no doubled slash.
std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Trailing slashes are stripped first, so "/music/pop/" gives "/music". "/music", "/" and a name
// with no slash all give "/".
std::string ParentFolder(std::string folder) {
    while (folder.size() > 1 && folder.ends_with('/')) {
        folder.pop_back();
    }
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : folder.substr(0, slash);
}

// "a.avi" alone, or "\"a.avi\" \"b.wma\"" for several, as the desktop's open dialogs write them.
QStringList NamesInField(const QString& text) {
    // Splitting on quotes puts the names at odd indexes: "\"a\" \"b\"" splits to "", "a", " ",
    // "b", "". An unclosed last quote still yields its text, and empty quotes are dropped.
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith('"')) {
        return trimmed.isEmpty() ? QStringList() : QStringList{trimmed};
    }
    QStringList names;
    const QStringList parts = trimmed.split('"');
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        if (!parts[i].isEmpty()) {
            names.append(parts[i]);
        }
    }
    return names;
}

} // namespace

ByteFileDialog::ByteFileDialog(QWidget* parent, Mode mode, std::vector<NameFilter> types)
    : QDialog(parent), m_mode(mode), m_types(std::move(types)), m_folderEdit(new QLineEdit(this)),
      m_list(new QTreeWidget(this)), m_message(new QLabel(this)), m_nameEdit(new QLineEdit(this)),
      m_typeCombo(new QComboBox(this)) {
    setSizeGripEnabled(true);
    resize(680, 440);

    m_folderEdit->setObjectName("folderEdit");
    auto* up = new QToolButton(this);
    up->setObjectName("upButton");
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip("向上一级");
    auto* home = new QToolButton(this);
    home->setObjectName("homeButton");
    home->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    home->setToolTip("主文件夹");
    auto* place = new QHBoxLayout;
    auto* placeLabel = new QLabel("查找范围(&I):", this);
    placeLabel->setBuddy(m_folderEdit);
    place->addWidget(placeLabel);
    place->addWidget(m_folderEdit, 1);
    place->addWidget(up);
    place->addWidget(home);

    m_list->setObjectName("entryList");
    m_list->setHeaderLabels({"名称", "大小", "修改日期"});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    // Several files can be selected only when opening files; saving and choosing a folder take one
    // entry.
    m_list->setSelectionMode(mode == Mode::Files ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::SingleSelection);
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(FolderEntryItem::NameColumn, Qt::AscendingOrder);
    m_list->header()->setSectionResizeMode(FolderEntryItem::NameColumn, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(FolderEntryItem::SizeColumn,
                                           QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(FolderEntryItem::ModifiedColumn,
                                           QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(false);
    m_list->installEventFilter(this);

    m_message->setObjectName("folderMessage");
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->hide();

    m_nameEdit->setObjectName("nameEdit");
    m_typeCombo->setObjectName("typeCombo");
    for (const NameFilter& type : m_types) {
        m_typeCombo->addItem(type.Label);
    }
    auto* buttons = new QDialogButtonBox(this);
    // Indexed by the Mode value, so this array must stay in the enum's order: Files, Save, Folder.
    static constexpr const char* AcceptLabels[] = {"打开(&O)", "保存(&S)", "选择文件夹(&S)"};
    QPushButton* accept =
        buttons->addButton(AcceptLabels[static_cast<int>(mode)], QDialogButtonBox::AcceptRole);
    accept->setObjectName("acceptButton");
    accept->setDefault(true);
    buttons->addButton("取消", QDialogButtonBox::RejectRole)->setObjectName("rejectButton");

    auto* layout = new QGridLayout(this);
    layout->addLayout(place, 0, 0, 1, 2);
    layout->addWidget(m_list, 1, 0, 1, 2);
    layout->addWidget(m_message, 2, 0, 1, 2);
    // The name and type rows exist only for files. In Folder mode both fields are hidden, but the
    // type combo still decides Fill's patterns.
    if (mode != Mode::Folder) {
        auto* nameLabel = new QLabel("文件名(&N):", this);
        nameLabel->setBuddy(m_nameEdit);
        auto* typeLabel = new QLabel("文件类型(&T):", this);
        typeLabel->setBuddy(m_typeCombo);
        layout->addWidget(nameLabel, 3, 0);
        layout->addWidget(m_nameEdit, 3, 1);
        layout->addWidget(typeLabel, 4, 0);
        layout->addWidget(m_typeCombo, 4, 1);
    } else {
        m_nameEdit->hide();
        m_typeCombo->hide();
    }
    layout->addWidget(buttons, 5, 0, 1, 2);
    // Tab goes down the dialog as it reads, not in the order the fields were made.
    QWidget* const order[] = {m_folderEdit, up, home, m_list, m_nameEdit, m_typeCombo, accept};
    // Each call chains one widget to the next. The hidden fields in Folder mode are skipped by
    // focus anyway.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    setWindowTitle(mode == Mode::Files ? "打开" : QString());

    connect(m_folderEdit, &QLineEdit::returnPressed, this, &ByteFileDialog::GoToTypedFolder);
    connect(up, &QToolButton::clicked, this, [this] { ShowFolder(ParentFolder(m_folder)); });
    connect(home, &QToolButton::clicked, this,
            [this] { ShowFolder(BytesOfText(QDir::homePath())); });
    connect(m_list, &QTreeWidget::itemActivated, this, &ByteFileDialog::Activate);
    // Names typed over the selection's are the ones meant.
    connect(m_nameEdit, &QLineEdit::textEdited, this, [this] { m_selectionNames.clear(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            &ByteFileDialog::ShowSelectionAsNames);
    // Changing the type re-lists the current folder so the new patterns apply.
    connect(m_typeCombo, &QComboBox::currentIndexChanged, this, [this] { ShowFolder(m_folder); });
    connect(buttons, &QDialogButtonBox::accepted, this, &ByteFileDialog::Confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // As in the desktop's open dialogs, a name or a folder can be typed straight away.
    if (mode != Mode::Folder) {
        m_nameEdit->setFocus();
    } else {
        m_list->setFocus();
    }
}

// On failure m_folder, the rows and the folder field keep the last good folder, and strerror's
// text explains why. A later success hides that message again.
void ByteFileDialog::ShowFolder(const std::string& folder) {
    int error = 0;
    const std::vector<FolderEntry> entries = ListFolder(folder, &error);
    if (error != 0) {
        Say(QString("无法打开文件夹 %1：%2")
                .arg(TextOfBytes(folder), TextOfBytes(std::strerror(error))));
        m_folderEdit->setText(TextOfBytes(m_folder));
        return;
    }
    m_folder = folder;
    m_folderEdit->setText(TextOfBytes(folder));
    m_message->hide();
    Fill(entries);
}

// Returning true keeps Backspace from also reaching the list, so it always means "up one folder"
// there.
bool ByteFileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
        ShowFolder(ParentFolder(m_folder));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// With no types the combo index is -1, and every file matches "*". Folders are never filtered by
// pattern, only by the hidden mark.
void ByteFileDialog::Fill(const std::vector<FolderEntry>& entries) {
    const int type = m_typeCombo->currentIndex();
    const NamePatterns patterns(type >= 0 && type < static_cast<int>(m_types.size())
                                    ? m_types[static_cast<std::size_t>(type)].Patterns
                                    : QStringList{"*"});
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QLocale locale;
    QList<QTreeWidgetItem*> items;
    for (const FolderEntry& entry : entries) {
        const bool folder = entry.Kind == PathKind::Folder;
        const QString name = TextOfBytes(entry.Name);
        if (entry.Name.starts_with(HiddenMark) || (!folder && m_mode == Mode::Folder) ||
            (!folder && !patterns.Matches(name))) {
            continue;
        }
        items.append(new FolderEntryItem(entry, name, folder ? folderIcon : fileIcon, locale));
    }
    // Sorting is off while rows are added and turned back on afterwards, so the list sorts once
    // rather than on every insert.
    m_list->setSortingEnabled(false);
    m_list->clear();
    m_list->addTopLevelItems(items);
    m_list->setSortingEnabled(true);
    if (m_list->topLevelItemCount() > 0) {
        // NoUpdate gives the keyboard a current row without selecting it. A selection would fire
        // ShowSelectionAsNames and overwrite the name field.
        m_list->setCurrentItem(m_list->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    }
}

// A file activated in Folder mode does nothing; Fill lists none there anyway.
void ByteFileDialog::Activate(const QTreeWidgetItem* item) {
    if (FolderEntryItem::IsFolder(item)) {
        ShowFolder(JoinPath(m_folder, FolderEntryItem::NameBytes(item)));
    } else if (m_mode != Mode::Folder) {
        Confirm();
    }
}

std::vector<const QTreeWidgetItem*> ByteFileDialog::SelectedEntries() const {
    // In the listing's order, which is the order the user sees.
    std::vector<const QTreeWidgetItem*> selected;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        if (const QTreeWidgetItem* item = m_list->topLevelItem(row); item->isSelected()) {
            selected.push_back(item);
        }
    }
    return selected;
}

// Folders in the selection are skipped. A selection of only folders clears m_selectionNames but
// leaves the field's text as it was. Two files a and b show as "\"a\" \"b\"".
void ByteFileDialog::ShowSelectionAsNames() {
    m_selectionNames.clear();
    QStringList shown;
    for (const QTreeWidgetItem* item : SelectedEntries()) {
        if (!FolderEntryItem::IsFolder(item)) {
            m_selectionNames.push_back(FolderEntryItem::NameBytes(item));
            shown.append(item->text(FolderEntryItem::NameColumn));
        }
    }
    if (shown.isEmpty()) {
        return;
    }
    m_nameEdit->setText(shown.size() == 1 ? shown.front() : '"' + shown.join("\" \"") + '"');
}

void ByteFileDialog::Confirm() {
    const std::vector<const QTreeWidgetItem*> selected = SelectedEntries();
    // In Folder mode exactly one selected folder is chosen; otherwise the folder being shown is
    // chosen.
    const bool oneFolder = selected.size() == 1 && FolderEntryItem::IsFolder(selected.front());
    if (m_mode == Mode::Folder) {
        Finish({oneFolder ? JoinPath(m_folder, FolderEntryItem::NameBytes(selected.front()))
                          : m_folder});
        return;
    }
    const QString typed = m_nameEdit->text();
    // Precedence: byte names from the selection first, then typed text, then entering a single
    // selected folder. With none of these nothing happens.
    if (!m_selectionNames.empty()) {
        std::vector<std::string> paths;
        for (const std::string& name : m_selectionNames) {
            paths.push_back(JoinPath(m_folder, name));
        }
        Finish(std::move(paths));
    } else if (!typed.trimmed().isEmpty()) {
        ConfirmTypedNames(typed);
    } else if (oneFolder) {
        Activate(selected.front());
    }
}

// Typed names need not exist; a single typed folder is opened instead of chosen.
void ByteFileDialog::ConfirmTypedNames(const QString& typed) {
    // Absolute names are kept as typed and relative ones are joined to m_folder. Text such as
    // "\"\"" yields no names, and Finish then leaves the dialog open.
    const QStringList names = NamesInField(typed);
    if (m_mode == Mode::Save && names.size() > 1) {
        Say("只能保存为一个文件名");
        return;
    }
    std::vector<std::string> paths;
    for (const QString& name : names) {
        const std::string bytes = BytesOfText(name);
        paths.push_back(bytes.starts_with('/') ? bytes : JoinPath(m_folder, bytes));
    }
    // One typed name that is an existing folder is entered, not returned, and the field is cleared
    // for the next name.
    if (paths.size() == 1 && KindOf(paths.front()) == PathKind::Folder) {
        m_nameEdit->clear();
        ShowFolder(paths.front());
        return;
    }
    Finish(std::move(paths));
}

void ByteFileDialog::GoToTypedFolder() {
    // The typed folder is tried as is, so a folder that does not exist keeps the listing and only
    // shows the message.
    const std::string folder = BytesOfText(m_folderEdit->text().trimmed());
    if (KindOf(folder) == PathKind::Folder) {
        ShowFolder(folder);
    } else {
        Say(QString("找不到文件夹 %1").arg(m_folderEdit->text().trimmed()));
    }
}

void ByteFileDialog::Finish(std::vector<std::string> paths) {
    // An empty list never accepts, so Chosen() is non-empty after every acceptance.
    if (paths.empty()) {
        return;
    }
    m_chosen = std::move(paths);
    accept();
}

void ByteFileDialog::OfferName(const QString& name) {
    // Clearing the selection names makes Confirm use the offered name rather than an earlier
    // selection.
    m_selectionNames.clear();
    m_nameEdit->setText(name);
}

// The message stays visible until ShowFolder next succeeds.
void ByteFileDialog::Say(const QString& message) {
    m_message->setText(message);
    m_message->show();
}
