/*
 * Applies a language file to a window. It walks the window's object tree depth-first, classifies
 * each object, asks the file for its caption and hint, and writes them back as plain text.
 * LocalisedComponents gives the walk in parent-before-child order. ComponentKind decides which
 * kind the file is asked about. LocaliseWindow sets the window title first and then goes through
 * each component in walk order.
 */
#include "ui/gui/LocaliseWindow.h"

#include "platform/BytePaths.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextDocument>

namespace {

void CollectComponents(const QObject& owner, std::vector<QObject*>& components) {
    for (QObject* child : owner.children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        // A child that is a window of its own, such as a dialog, is skipped together with its
        // whole subtree. Menus are windows in Qt too, but they are kept so their actions are
        // reached.
        if (widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget)) {
            continue;
        }
        components.push_back(child);
        // Pushing before recursing puts each parent ahead of its children, with siblings in
        // children() order.
        CollectComponents(*child, components);
    }
}

QString FromLocal(const std::string& text) {
    return TextOfBytes(text);
}

// A tool tip that looks like markup would be drawn as rich text; escape it so it shows as typed.
QString PlainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

void SetCaption(QObject& component, const QString& caption) {
    if (auto* label = qobject_cast<QLabel*>(&component)) {
        // PlainText stops a caption that looks like markup from being rendered; adjustSize fits
        // the label to the new caption.
        label->setTextFormat(Qt::PlainText);
        label->setText(caption);
        label->adjustSize();
    } else if (auto* button = qobject_cast<QAbstractButton*>(&component)) {
        button->setText(caption);
    } else if (auto* menu = qobject_cast<QMenu*>(&component)) {
        menu->setTitle(caption);
    } else if (auto* action = qobject_cast<QAction*>(&component)) {
        // Objects of any other class keep their text.
        action->setText(caption);
    }
}

} // namespace

std::vector<QObject*> LocalisedComponents(QWidget& window) {
    std::vector<QObject*> components;
    CollectComponents(window, components);
    return components;
}

TComponentKind ComponentKind(const QObject& component) {
    if (qobject_cast<const QPushButton*>(&component)) {
        return TComponentKind::PushButton;
    }
    if (qobject_cast<const QCheckBox*>(&component)) {
        return TComponentKind::CheckBox;
    }
    if (qobject_cast<const QLabel*>(&component)) {
        // Pictures are labels in Qt; they carry the property "picture".
        return component.property("picture").toBool() ? TComponentKind::Other
                                                      : TComponentKind::Label;
    }
    if (qobject_cast<const QMenu*>(&component)) {
        return TComponentKind::MenuItem;
    }
    // An action counts only when its parent is a menu; an action owned directly by a widget is
    // Other.
    if (qobject_cast<const QAction*>(&component) &&
        qobject_cast<const QMenu*>(component.parent())) {
        return TComponentKind::MenuItem;
    }
    return TComponentKind::Other;
}

void LocaliseWindow(const TLanguageFile& file, QWidget& window) {
    const std::string windowName = window.objectName().toStdString();
    // The window's objectName is the key for both its caption and its components' entries.
    if (const std::optional<std::string> caption = file.WindowCaption(windowName)) {
        window.setWindowTitle(FromLocal(*caption));
    }
    for (QObject* component : LocalisedComponents(window)) {
        const TComponentTranslation translation = file.Translate(
            windowName, ComponentKind(*component), component->objectName().toStdString());
        // Each part is applied only when the file has it, so a text the file does not translate
        // keeps its current value.
        if (translation.Caption) {
            SetCaption(*component, FromLocal(*translation.Caption));
        }
        if (translation.Hint) {
            static_cast<QWidget*>(component)->setToolTip(
                PlainToolTip(FromLocal(*translation.Hint)));
        }
    }
}
