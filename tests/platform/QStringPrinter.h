#pragma once

#include <QString>
#include <ostream>

// Failure messages show texts instead of their UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
