/*
 * Builds the output page's controls at fixed places and copies them to and from TOutputOptions.
 * The create/no-create pair drives EnableCopyOptions, which decides whether the folder group and
 * the two copy check boxes can be used. The folder field keeps the bytes last set alongside the
 * text it shows, so a path that is not UTF-8 comes back unchanged unless the user edits it.
 */
#include "settings/gui/OutputPage.h"

#include "platform/BytePaths.h"
#include "settings/gui/PlaceControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TOutputPage::TOutputPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheet2");
    m_noCreateFile =
        PlaceControl<QRadioButton>(this, "RadioButtonNoCreateFile", "没有创建文件", 20, 16);
    m_createFile = PlaceControl<QRadioButton>(this, "RadioButtonCreateFile", "创建文件", 20, 40);

    // m_folders keeps the group box so that EnableCopyOptions can turn the two folder buttons, the
    // field and Browse on or off with one call.
    auto* group = new QGroupBox(this);
    m_folders = group;
    group->setObjectName("GroupBox4");
    group->setGeometry(6, 70, 358, 120);
    m_outputDirOption1 =
        PlaceControl<QRadioButton>(group, "OutputDirOption1", "跟输入的目录相同", 14, 14);
    m_outputDirOption2 = PlaceControl<QRadioButton>(group, "OutputDirOption2", "输出目录", 14, 38);
    m_editOutputDirectory = new QLineEdit(group);
    m_editOutputDirectory->setObjectName("EditOutputDirectory");
    m_editOutputDirectory->setGeometry(32, 68, 230, 23);
    m_directoryBrowse = new QPushButton("浏览", group);
    m_directoryBrowse->setObjectName("DirectoryBrowse");
    m_directoryBrowse->setGeometry(270, 67, 75, 25);

    m_verifyCopies = PlaceControl<QCheckBox>(this, "VerifyCopies", "校验复制的文件", 20, 200);
    m_salvageReads = PlaceControl<QCheckBox>(this, "SalvageReads", "尽量恢复可读数据", 190, 200);
    // About the run, not the copies: enabled with or without them, in the free corner the page
    // has above its folder group.
    m_continueAfterFailure =
        PlaceControl<QCheckBox>(this, "ContinueAfterFailure", "出错后继续", 190, 16);

    // Explicit groups: Qt's own exclusivity of siblings would also count the group box's
    // buttons as members of the page's pair.
    auto* files = new QButtonGroup(this);
    files->addButton(m_noCreateFile);
    files->addButton(m_createFile);
    auto* folders = new QButtonGroup(this);
    folders->addButton(m_outputDirOption1);
    folders->addButton(m_outputDirOption2);
    // toggled fires on both check and uncheck, and the group unchecks this button when "创建文件" is
    // picked. So either choice updates the enabling, and so does any setChecked from TransferIn
    // that changes the state. Until the first toggle everything stays enabled, which matches a
    // first load that checks "创建文件".
    connect(m_noCreateFile, &QRadioButton::toggled, this, &TOutputPage::EnableCopyOptions);
}

void TOutputPage::EnableCopyOptions() {
    // Derived from the no-create button alone: with neither button checked, copies count as wanted
    // and the options stay usable.
    const bool copies = !m_noCreateFile->isChecked();
    m_folders->setEnabled(copies);
    m_verifyCopies->setEnabled(copies);
    m_salvageReads->setEnabled(copies);
}

void TOutputPage::TransferIn(const TOutputOptions& options) {
    (options.CreateNewOutputFile ? m_createFile : m_noCreateFile)->setChecked(true);
    if (options.OutputDirOption == 0) {
        m_outputDirOption1->setChecked(true);
    } else if (options.OutputDirOption == 1) {
        m_outputDirOption2->setChecked(true);
    }
    // Goes through SetOutputDirectory so the stored bytes match the field; a later
    // OutputDirectory() returns these exact bytes as long as the text is not edited.
    SetOutputDirectory(options.OutputDirectory);
    m_verifyCopies->setChecked(options.VerifyCopies);
    m_salvageReads->setChecked(options.SalvageReads);
    m_continueAfterFailure->setChecked(options.ContinueAfterFailure);
}

void TOutputPage::TransferOut(TOutputOptions& options) const {
    if (m_noCreateFile->isChecked()) {
        options.CreateNewOutputFile = false;
    } else if (m_createFile->isChecked()) {
        options.CreateNewOutputFile = true;
    }
    if (m_outputDirOption1->isChecked()) {
        options.OutputDirOption = 0;
    } else if (m_outputDirOption2->isChecked()) {
        options.OutputDirOption = 1;
    }
    options.OutputDirectory = OutputDirectory();
    options.VerifyCopies = m_verifyCopies->isChecked();
    options.SalvageReads = m_salvageReads->isChecked();
    options.ContinueAfterFailure = m_continueAfterFailure->isChecked();
}

std::string TOutputPage::OutputDirectory() const {
    const QString text = m_editOutputDirectory->text();
    // Example: set bytes that are not valid UTF-8 show with replacement marks, and converting that
    // text back would not give the same bytes. So while the field still shows exactly that text,
    // the stored bytes are returned; after any edit the new text is converted instead.
    if (text == TextOfBytes(m_outputDirectory)) {
        return m_outputDirectory;
    }
    return BytesOfText(text);
}

void TOutputPage::SetOutputDirectory(const std::string& folder) {
    m_outputDirectory = folder;
    m_editOutputDirectory->setText(TextOfBytes(folder));
}
