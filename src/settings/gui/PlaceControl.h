#pragma once

#include <QString>
#include <QWidget>

// Creates a captioned control at a fixed place, sized to its caption so nothing is clipped.
template <class Control>
Control* PlaceControl(QWidget* parent, const QString& name, const QString& caption, int left,
                      int top) {
    auto* control = new Control(caption, parent);
    control->setObjectName(name);
    control->move(left, top);
    control->adjustSize();
    return control;
}
