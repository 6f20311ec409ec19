#pragma once

#include <QFontMetrics>
#include <QLabel>

// Whether a label shows its text character for character. Markup would be laid out as what it
// stands for, far narrower than the tags it is written with.
inline bool TextShownAsWritten(const QLabel& label) {
    const int written = label.fontMetrics().horizontalAdvance(label.text());
    return label.textFormat() == Qt::PlainText && label.sizeHint().width() >= written;
}
