/*
 * Builds the other-skin chooser: a panel with a list of skin names read once at construction, a
 * button that opens the skin download page, and OK and Cancel buttons. Choosing a row only copies
 * its text into SelectedSkin. Execute clears SelectedSkin and PreviewedSkin before each modal run,
 * and ButtonOKClick sets Accepted before it accepts, so callers read these public fields after
 * Execute returns. Nothing in this code applies a skin.
 */
#include "ui/gui/UnitOtherSkin.h"

#include "platform/BytePaths.h"
#include "platform/ErrorReport.h"
#include "platform/Shell.h"
#include "ui/SkinChoice.h"
#include "ui/gui/OpenTarget.h"
#include "widgets/FaceIco.h"
#include "widgets/SimSunFont.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TFormOtherSkin::TFormOtherSkin(Platform& platform, std::string programFolder,
                               const TMessageList& messages, QWidget* parent)
    : QDialog(parent), m_platform(platform), ProgramFolder(std::move(programFolder)),
      m_messages(messages) {
    setObjectName("FormOtherSkin");
    setWindowTitle("其他皮肤");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(SimSunFont(12));
    setFixedSize(313, 312);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The panel spans the dialog's full width and leaves its bottom 47 pixels (312 - 265) for the
    // OK and Cancel buttons.
    Panel1->setGeometry(0, 0, width(), 265);

    FaceIco = CreateFaceIco(Panel1, 8, 8);
    Label1 = new QLabel("如何获取其他皮肤?", Panel1);
    Label1->setObjectName("Label1");
    Label1->setGeometry(48, 10, 160, 16);
    Label2 = new QLabel("超过30款皮肤风格等着你选择", Panel1);
    Label2->setObjectName("Label2");
    Label2->setGeometry(48, 30, 168, 16);
    ButtonSkin = new QPushButton("更多皮肤", Panel1);
    ButtonSkin->setObjectName("ButtonSkin");
    ButtonSkin->setGeometry(216, 22, 81, 27);
    // Only OK is the default button, so Enter means OK and does not open the download page.
    ButtonSkin->setAutoDefault(false);
    ListBox1 = new QListWidget(Panel1);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setGeometry(16, 72, 281, 169);
    // With single selection, at most one row can be selected, which is the case ListBox1Click
    // reads.
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setSortingEnabled(false);
    // Its own font: each preview re-polishes the list, which would fall back to the
    // application's font instead of the dialog's.
    ListBox1->setFont(font());

    ButtonOK = new QPushButton("确定", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setGeometry(136, 276, 75, 27);
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton("取消", this);
    ButtonCancel->setObjectName("ButtonCancel");
    ButtonCancel->setGeometry(222, 276, 75, 27);
    ButtonCancel->setAutoDefault(false);

    // A mouse click on any row, also the highlighted one, and a move with the keys both count.
    connect(ListBox1, &QListWidget::itemClicked, this, &TFormOtherSkin::ListBox1Click);
    // A row change that leaves no current item, as when the list is cleared, is ignored by
    // ListBox1Click.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFormOtherSkin::ListBox1Click);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormOtherSkin::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormOtherSkin::ButtonCancelClick);
    connect(ButtonSkin, &QPushButton::clicked, this, &TFormOtherSkin::ButtonSkinClick);

    // A missing folder is reported and leaves the list empty; the program starts all the same.
    RunGuarded(m_platform.errors, [this] { FormCreate(); });
}

void TFormOtherSkin::FormCreate() {
    // The skins path is built by plain concatenation, so ProgramFolder must end with a separator.
    const std::vector<std::string> rows = OtherSkinRows(ProgramFolder + "skins");
    // The list is cleared first so that a second call would not append the rows twice.
    ListBox1->clear();
    for (const std::string& row : rows) {
        ListBox1->addItem(TextOfBytes(row));
    }
}

void TFormOtherSkin::Execute() {
    SelectedSkin.clear();
    PreviewedSkin.clear();
    exec();
}

void TFormOtherSkin::ListBox1Click() {
    // Both a current item and its selection are required; a row that is current but deselected, as
    // after a Ctrl-click, leaves SelectedSkin unchanged.
    if (const QListWidgetItem* item = ListBox1->currentItem(); item && item->isSelected()) {
        SelectedSkin = BytesOfText(item->text());
    }
}

void TFormOtherSkin::ButtonOKClick() {
    // Accepted is set before accept, so it is already true when exec returns inside Execute.
    Accepted = true;
    accept();
}

void TFormOtherSkin::ButtonCancelClick() {
    reject();
}

void TFormOtherSkin::ButtonSkinClick() {
    // Opens SkinPage through the platform's shell and dialogs, with this dialog passed along as
    // the window.
    OpenTarget(m_platform.shell, m_platform.dialogs, this, m_messages, SkinPage);
}
