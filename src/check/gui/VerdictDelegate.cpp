/*
 * Gives each verdict class a fixed colour and a painted icon, and applies both to list rows in
 * initStyleOption. A row's class is found from the queue model's rank role, mapped back through
 * VerdictRank; a row with no match keeps the default look. The icons are painted on first use and
 * then kept. The text colour is worked out for each palette colour group against both row
 * backgrounds.
 */
#include "check/gui/VerdictDelegate.h"

#include "queue/gui/QueueModel.h"
#include "widgets/ReadableColours.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

using Kind = TCheckResult::Kind;

// ClassIcon indexes its cached icons by the kind's numeric value, so this order must follow the
// enum's values 0 to 3.
constexpr Kind Kinds[] = {Kind::Ok, Kind::Damaged, Kind::UnknownFormat, Kind::Unreadable};

} // namespace

QColor TVerdictDelegate::ClassColour(Kind kind) {
    switch (kind) {
    case Kind::Ok:
        return QColor(0x1E, 0x7B, 0x34);
    case Kind::Damaged:
        return QColor(0xC6, 0x28, 0x28);
    case Kind::UnknownFormat:
        return QColor(0x9A, 0x67, 0x00);
    case Kind::Unreadable:
        return QColor(0x6F, 0x42, 0xC1);
    }
    return Qt::black;
}

namespace {

// A disc of the class's colour with its mark in white: a tick, "!", "?" or a cross.
QPixmap ClassPixmap(Kind kind, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Marks are drawn on a 16-unit grid scaled to the pixmap, so at size 32 each unit is 2 pixels
    // and the 2.0 pen grows with it.
    painter.scale(size / 16.0, size / 16.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TVerdictDelegate::ClassColour(kind));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QPen mark(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(mark);
    painter.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::Ok:
        painter.drawPolyline(QPolygonF({{4.5, 8.5}, {7, 11}, {11.5, 5.5}}));
        break;
    case Kind::Damaged:
        painter.drawLine(QPointF(8, 4), QPointF(8, 9));
        painter.drawPoint(QPointF(8, 12));
        break;
    case Kind::UnknownFormat: {
        QPainterPath hook;
        hook.moveTo(5.5, 6);
        hook.cubicTo(5.5, 3, 10.5, 3, 10.5, 6);
        hook.cubicTo(10.5, 8, 8, 8, 8, 10);
        painter.drawPath(hook);
        painter.drawPoint(QPointF(8, 12.5));
        break;
    }
    case Kind::Unreadable:
        painter.drawLine(QPointF(5, 5), QPointF(11, 11));
        painter.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    }
    return pixmap;
}

} // namespace

QColor TVerdictDelegate::TextColour(Kind kind, const QPalette& palette) {
    // The colour is fitted to the base colour first and that result to the alternate base, so both
    // kinds of striped row are taken into account.
    const QColor onBase = ReadableOn(ClassColour(kind), palette.color(QPalette::Base));
    return ReadableOn(onBase, palette.color(QPalette::AlternateBase));
}

QIcon TVerdictDelegate::ClassIcon(Kind kind) {
    // Built once on the first call: each kind gets pixmaps at 16, 24 and 32 pixels, so a view can
    // pick a sharp one.
    static const std::vector<QIcon> icons = [] {
        std::vector<QIcon> made;
        for (const Kind each : Kinds) {
            QIcon icon;
            for (const int size : {16, 24, 32}) {
                icon.addPixmap(ClassPixmap(each, size));
            }
            made.push_back(icon);
        }
        return made;
    }();
    return icons[static_cast<std::size_t>(kind)];
}

std::optional<Kind> TVerdictDelegate::KindOfRank(const QVariant& rank) {
    if (!rank.isValid()) {
        return std::nullopt;
    }
    for (const Kind kind : Kinds) {
        // An integer rank that matches none of the four kinds also gives nothing.
        if (VerdictRank(kind) == rank.toInt()) {
            return kind;
        }
    }
    return std::nullopt;
}

void TVerdictDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const std::optional<Kind> kind = KindOfRank(index.data(TQueueModel::RankRole));
    if (!kind) {
        return;
    }
    option->icon = ClassIcon(*kind);
    option->features |= QStyleOptionViewItem::HasDecoration;
    // Each group is set separately so the class colour holds in active, inactive and disabled
    // windows. The copied palette is switched to that group so that TextColour reads that group's
    // backgrounds.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QPalette rows = option->palette;
        rows.setCurrentColorGroup(group);
        option->palette.setColor(group, QPalette::Text, TextColour(*kind, rows));
    }
}
