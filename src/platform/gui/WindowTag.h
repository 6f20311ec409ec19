#pragma once

#include <QObject>
#include <QVariant>

// A window's tag, kept as its dynamic property "Tag"; 0 when never set. The skin engine leaves
// windows tagged with its disabled tag alone.
inline constexpr char WindowTagProperty[] = "Tag";

inline int WindowTag(const QObject& window) {
    return window.property(WindowTagProperty).toInt();
}

inline void SetWindowTag(QObject& window, int tag) {
    window.setProperty(WindowTagProperty, tag);
}
