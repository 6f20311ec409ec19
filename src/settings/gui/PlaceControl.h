#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <type_traits>

// Creates a captioned control at a fixed place, sized to its caption so nothing is clipped.
template <class Control>
Control* PlaceControl(QWidget* parent, const QString& name, const QString& caption, int left,
                      int top) {
    auto* control = new Control(caption, parent);
    // Captions may come from language files: a label shows them as they stand.
    if constexpr (std::is_base_of_v<QLabel, Control>) {
        control->setTextFormat(Qt::PlainText);
    }
    control->setObjectName(name);
    control->move(left, top);
    control->adjustSize();
    return control;
}
