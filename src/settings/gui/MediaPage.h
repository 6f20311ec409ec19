#pragma once

#include "settings/MediaPreferences.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TColorSwatch;

// How one media page is named and captioned.
struct TMediaPageDesign {
    const char* TabName;   // the page itself
    const char* GroupName; // its group box
    const char* PanelName; // the borderless panel of the action buttons
    const char* Prefix;    // Prefix + "1".."5", "Label1", "Mode", "Label2", "Color", "Button"
    QString GroupCaption;
    QString RemoveCaption;
    TMediaPageKeys Keys;
};

// One page of the Preferences dialog that says what to do with damaged files of one kind:
// automatic handling, or a chosen action (repair with a mode and maybe a fill colour, remove,
// ignore). The handling buttons sit in the group box, the action buttons in a panel inside it,
// so each set is exclusive on its own.
class TMediaPage final : public QWidget {
    Q_OBJECT

public:
    TMediaPage(const TMediaPageDesign& design, QWidget* parent = nullptr);

    const TMediaPageKeys& Keys() const { return m_keys; }
    // The page's radio buttons by their number: 1 automatic, 2 general, 3 repair, 4 remove,
    // 5 ignore.
    QRadioButton* Button(int number) const;
    // Null on a page without a fill colour.
    TColorSwatch* Swatch() const { return m_color; }
    QPushButton* ColorButton() const { return m_colorButton; }

    // Disabling the actions also disables the repair options; enabling leaves them alone.
    void SetActionsEnabled(bool on);
    void SetRepairOptionsEnabled(bool on);

    // What a click on each button does.
    void AutomaticClick();
    void GeneralClick();
    void RepairClick();
    void OtherActionClick();

    // Checks the buttons the values name and leaves the enabling the values call for.
    void Load(const TMediaPageValues& values);
    TMediaPageValues Values() const;

private:
    Q_DISABLE_COPY_MOVE(TMediaPage)

    const TMediaPageKeys m_keys;
    QRadioButton* m_automatic;
    QRadioButton* m_general;
    QRadioButton* m_repair;
    QRadioButton* m_remove;
    QRadioButton* m_ignore;
    QLabel* m_modeLabel;
    QComboBox* m_mode;
    QLabel* m_colorLabel = nullptr;
    TColorSwatch* m_color = nullptr;
    QPushButton* m_colorButton = nullptr;
};
