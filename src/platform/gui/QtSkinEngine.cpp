#include "platform/gui/QtSkinEngine.h"

#include "platform/BytePaths.h"
#include "platform/SkinFile.h"
#include "platform/gui/WindowTag.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <algorithm>

namespace {

// The standard dialogs of the toolkit; the program's own dialogs are attached by a refresh.
bool IsStandardDialog(const QObject* object) {
    static const char* const classes[] = {"QFileDialog",  "QColorDialog", "QMessageBox",
                                          "QInputDialog", "QFontDialog",  "QProgressDialog"};
    return std::any_of(std::begin(classes), std::end(classes),
                       [object](const char* name) { return object->inherits(name); });
}

} // namespace

QtSkinEngine::QtSkinEngine() {
    if (qApp) {
        qApp->installEventFilter(this);
    }
}

QtSkinEngine::~QtSkinEngine() {
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

void QtSkinEngine::SetSkinFile(const std::string& path) {
    if (!QFileInfo::exists(TextOfBytes(path))) {
        return;
    }
    m_styleSheet = ReadSkinFile(path).StyleSheet;
    m_skinFile = path;
    if (m_active) {
        PaintAll();
    }
}

void QtSkinEngine::SetActive(bool active) {
    if (m_active != active) {
        m_active = active;
        PaintAll();
    }
}

// Popups and tool tips belong to a window and follow its sheet; windows made as children of
// another follow their parent's.
void QtSkinEngine::Refresh() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        const Qt::WindowType type = window->windowType();
        if (window->parentWidget() || type == Qt::Popup || type == Qt::ToolTip ||
            type == Qt::Desktop || IsDisabled(window) || IsAttached(window)) {
            continue;
        }
        if (!m_settings.SkinAllForms && !qobject_cast<QMainWindow*>(window)) {
            continue;
        }
        Attach(window);
    }
}

bool QtSkinEngine::IsAttached(const QWidget* window) const {
    return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

bool QtSkinEngine::IsDisabled(const QWidget* window) const {
    return WindowTag(*window) == m_settings.DisabledTag;
}

void QtSkinEngine::Attach(QWidget* window) {
    std::erase_if(m_windows, [](const QPointer<QWidget>& w) { return w.isNull(); });
    m_windows.emplace_back(window);
    Paint(window);
}

// A cleared sheet leaves the controls inside with the application's font instead of the one
// their window or list hands down; setting each font given explicitly again puts them back, so
// switching off looks exactly like never having switched on.
void QtSkinEngine::Paint(QWidget* window) const {
    window->setStyleSheet(m_active ? m_styleSheet : QString());
    if (m_active) {
        return;
    }
    QWidgetList widgets{window};
    widgets += window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (widget->testAttribute(Qt::WA_SetFont)) {
            const QFont font = widget->font();
            widget->setFont(QFont());
            widget->setFont(font);
        }
    }
}

void QtSkinEngine::PaintAll() {
    for (const QPointer<QWidget>& window : m_windows) {
        if (window) {
            Paint(window);
        }
    }
}

// A standard dialog is only made when the program asks for it, after any refresh: it is
// attached as it is shown.
bool QtSkinEngine::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && m_settings.SkinDialogs && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && IsStandardDialog(window) && !IsDisabled(window) &&
            !IsAttached(window)) {
            Attach(window);
        }
    }
    return QObject::eventFilter(watched, event);
}
