/*
 * Builds one media page of the Preferences dialog as two radio groups. One chooses automatic or
 * general handling; the other holds the repair, remove and ignore actions on a panel inside the
 * group. The click handlers keep the enabling consistent: actions are enabled only under general
 * handling, and the mode and colour controls only when repair is also checked. Load sets the
 * buttons from stored values and runs the same handlers, and Values reads them back.
 */
#include "settings/gui/MediaPage.h"

#include "settings/gui/ColorSwatch.h"
#include "settings/gui/PlaceControl.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TMediaPage::TMediaPage(const TMediaPageDesign& design, QWidget* parent)
    : QWidget(parent), m_keys(design.Keys) {
    setObjectName(design.TabName);
    const QString prefix = design.Prefix;

    auto* group = new QGroupBox(design.GroupCaption, this);
    group->setObjectName(design.GroupName);
    group->setGeometry(6, 6, 358, 212);
    // The radio buttons are named by the prefix and 1 to 5, in the order Button(number) uses.
    m_automatic = PlaceControl<QRadioButton>(group, prefix + "1", "自动处理 (推荐)", 14, 24);
    m_general = PlaceControl<QRadioButton>(group, prefix + "2", "一般", 14, 48);

    auto* panel = new QWidget(group);
    panel->setObjectName(design.PanelName);
    panel->setGeometry(32, 72, 310, 136);

    const int optionsLeft = 22;
    const int boxLeft = 100;
    m_repair = PlaceControl<QRadioButton>(panel, prefix + "3", "修复", 0, 0);
    m_modeLabel = PlaceControl<QLabel>(panel, prefix + "Label1", "模式:", optionsLeft, 30);
    m_mode = new QComboBox(panel);
    m_mode->setObjectName(prefix + "Mode");
    // Items run "Mode 1" to "Mode N", so stored index i shows as "Mode i+1"; index -1 keeps any
    // mode from showing until Load.
    for (int mode = 1; mode <= m_keys.ModeCount; ++mode) {
        m_mode->addItem(QString("Mode %1").arg(mode));
    }
    m_mode->setCurrentIndex(-1);
    m_mode->setGeometry(boxLeft, 26, 110, 22);
    int top = 58;
    // Without a fill colour the colour controls are never made; every later use checks
    // HasFillColor first, and Remove and Ignore sit 32 pixels higher.
    if (m_keys.HasFillColor) {
        m_colorLabel =
            PlaceControl<QLabel>(panel, prefix + "Label2", "填充颜色:", optionsLeft, top + 6);
        m_color = new TColorSwatch(panel);
        m_color->setObjectName(prefix + "Color");
        m_color->move(boxLeft, top);
        m_colorButton = new QPushButton("选择", panel);
        m_colorButton->setObjectName(prefix + "Button");
        m_colorButton->setGeometry(boxLeft + 35, top, 75, 25);
        top += 32;
    }
    m_remove = PlaceControl<QRadioButton>(panel, prefix + "4", design.RemoveCaption, 0, top + 2);
    m_ignore = PlaceControl<QRadioButton>(panel, prefix + "5", "忽略", 0, top + 24);

    // Explicit groups: Qt's own exclusivity of siblings would also count the panel's buttons
    // as members of the outer pair.
    auto* handling = new QButtonGroup(this);
    handling->addButton(m_automatic);
    handling->addButton(m_general);
    auto* actions = new QButtonGroup(this);
    actions->addButton(m_repair);
    actions->addButton(m_remove);
    actions->addButton(m_ignore);
}

QRadioButton* TMediaPage::Button(int number) const {
    QRadioButton* const buttons[] = {m_automatic, m_general, m_repair, m_remove, m_ignore};
    // number must run from 1 to 5: automatic, general, repair, remove, ignore.
    return buttons[number - 1];
}

void TMediaPage::SetActionsEnabled(bool on) {
    m_repair->setEnabled(on);
    m_remove->setEnabled(on);
    m_ignore->setEnabled(on);
    // Turning actions off also turns the repair options off. Turning them on leaves those options
    // to GeneralClick, which enables them only when repair is checked.
    if (!on) {
        SetRepairOptionsEnabled(false);
    }
}

void TMediaPage::SetRepairOptionsEnabled(bool on) {
    m_modeLabel->setEnabled(on);
    m_mode->setEnabled(on);
    if (m_keys.HasFillColor) {
        m_colorLabel->setEnabled(on);
        m_color->setEnabled(on);
        m_colorButton->setEnabled(on);
    }
}

void TMediaPage::AutomaticClick() {
    SetActionsEnabled(false);
}

void TMediaPage::GeneralClick() {
    SetActionsEnabled(true);
    if (m_repair->isChecked()) {
        SetRepairOptionsEnabled(true);
    }
}

void TMediaPage::RepairClick() {
    SetRepairOptionsEnabled(true);
}

void TMediaPage::OtherActionClick() {
    SetRepairOptionsEnabled(false);
}

void TMediaPage::Load(const TMediaPageValues& values) {
    // Checked as a user's click would, so the enabling follows what is checked underneath.
    if (values.Automatic) {
        m_automatic->setChecked(true);
        AutomaticClick();
    } else {
        m_general->setChecked(true);
        GeneralClick();
    }
    // An empty action leaves the action buttons and their enabling as the handling click left
    // them.
    if (values.Action) {
        switch (*values.Action) {
        case TMediaAction::Repair:
            m_repair->setChecked(true);
            break;
        case TMediaAction::Remove:
            m_remove->setChecked(true);
            break;
        case TMediaAction::Ignore:
            m_ignore->setChecked(true);
            break;
        }
        SetRepairOptionsEnabled(*values.Action == TMediaAction::Repair && m_general->isChecked());
    }
    // -1 clears the selection; ReadMediaPage only gives -1 or an index within the list.
    m_mode->setCurrentIndex(values.ModeIndex);
    if (m_keys.HasFillColor) {
        m_color->SetColor(values.FillColor);
    }
}

TMediaPageValues TMediaPage::Values() const {
    TMediaPageValues values;
    values.Automatic = m_automatic->isChecked();
    // If no action button is checked, Action stays empty.
    if (m_repair->isChecked()) {
        values.Action = TMediaAction::Repair;
    } else if (m_remove->isChecked()) {
        values.Action = TMediaAction::Remove;
    } else if (m_ignore->isChecked()) {
        values.Action = TMediaAction::Ignore;
    }
    // currentIndex is -1 when no mode is selected.
    values.ModeIndex = m_mode->currentIndex();
    if (m_keys.HasFillColor) {
        values.FillColor = m_color->Color();
    }
    return values;
}
