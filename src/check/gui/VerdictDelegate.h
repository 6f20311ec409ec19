#pragma once

#include "check/CheckResult.h"

#include <QColor>
#include <QIcon>
#include <QStyledItemDelegate>

// Draws the check column's verdicts with an icon and a colour for their class (OK, damaged,
// unknown format, unreadable), the colour moved as far as needed to be readable on the list's
// rows under any skin. Selected and hovered rows keep the skin's own colours.
class TVerdictDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The class's own colour, as its icon shows it.
    static QColor ClassColour(TCheckResult::Kind kind);
    // The class's colour as drawn on rows of these background colours.
    static QColor TextColour(TCheckResult::Kind kind, const QPalette& palette);
    static QIcon ClassIcon(TCheckResult::Kind kind);
    // The class a rank names; nothing for a row without a verdict.
    static std::optional<TCheckResult::Kind> KindOfRank(const QVariant& rank);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
