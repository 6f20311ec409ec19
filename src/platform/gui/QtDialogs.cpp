/*
 * Implements the program's dialogs: file and folder choices go through ByteFileDialog, which
 * returns names as byte strings, while colours, messages and questions use Qt's own boxes. Each
 * chooser returns std::nullopt when its dialog is cancelled. OpenFiles reopens where it was last
 * confirmed, kept in m_lastFilesFolder; the folder browser and save dialog start from StartFolder
 * instead.
 */
#include "platform/gui/QtDialogs.h"

#include "platform/BytePaths.h"
#include "platform/NameFilters.h"
#include "platform/gui/ByteFileDialog.h"
#include "platform/gui/PlainMessageBox.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

std::optional<std::vector<std::string>> QtDialogs::OpenFiles(QWidget* parent,
                                                             const QString& filter) {
    ByteFileDialog dialog(parent, ByteFileDialog::Mode::Files, ParseNameFilters(filter));
    // The remembered folder is empty until a first accepted open or a SetFilesFolder call, and
    // home, as bytes, is the start until then.
    dialog.ShowFolder(m_lastFilesFolder.empty() ? BytesOfText(QDir::homePath())
                                                : m_lastFilesFolder);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Stored only on acceptance, so a cancelled dialog leaves the next start folder as it was.
    m_lastFilesFolder = dialog.Folder();
    return dialog.Chosen();
}

std::optional<QColor> QtDialogs::ChooseColor(QWidget* parent, const QColor& initial) {
    const QColor color = QColorDialog::getColor(initial, parent);
    // QColorDialog::getColor returns an invalid colour when the user cancels, which becomes
    // std::nullopt here.
    if (!color.isValid()) {
        return std::nullopt;
    }
    return color;
}

std::optional<std::string> QtDialogs::BrowseFolder(QWidget* parent, const QString& title,
                                                   const QString& initialFolder) {
    ByteFileDialog dialog(parent, ByteFileDialog::Mode::Folder, {});
    dialog.setWindowTitle(title);
    dialog.ShowFolder(BytesOfText(StartFolder(initialFolder)));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Only the first chosen entry is returned.
    return dialog.Chosen().front();
}

std::optional<std::string> QtDialogs::SaveFile(QWidget* parent, const QString& title,
                                               const QString& filter, const QString& initialName) {
    ByteFileDialog dialog(parent, ByteFileDialog::Mode::Save, ParseNameFilters(filter));
    dialog.setWindowTitle(title);
    // initialName may be a full path: "/tmp/x/a.jpg" starts in "/tmp/x" if it exists and offers
    // "a.jpg"; a bare "a.jpg" takes its folder from the current directory.
    const QFileInfo initial(initialName);
    dialog.ShowFolder(BytesOfText(StartFolder(initial.absolutePath())));
    dialog.OfferName(initial.fileName());
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Chosen().front();
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& text) {
    ShowPlainMessageBox(parent, QMessageBox::Information, text);
}

bool QtDialogs::Ask(QWidget* parent, const QString& question) {
    return AskPlainQuestion(parent, question);
}

QStringList QtDialogs::NameFilters(const QString& filter) {
    QStringList filters;
    for (const NameFilter& type : ParseNameFilters(filter)) {
        // A filter labelled "Pictures" with patterns "*.jpg" and "*.png" becomes "Pictures (*.jpg
        // *.png)".
        filters.append(type.Label + " (" + type.Patterns.join(' ') + ")");
    }
    return filters;
}

// The browser starts at the desktop unless the given folder exists; without a desktop folder
// it starts at home.
QString QtDialogs::StartFolder(const QString& initialFolder) {
    // isDir is false for an empty path, a missing one or a plain file, so each of these falls
    // back.
    if (QFileInfo(initialFolder).isDir()) {
        return initialFolder;
    }
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}
