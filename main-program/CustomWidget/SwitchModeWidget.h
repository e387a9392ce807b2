#pragma once

#include "widgets/ButtonColors.h"

#include <QList>
#include <QMap>
#include <QSize>
#include <QStringList>
#include <QWidget>

class QBoxLayout;

namespace QYkWidget {
class CheckBox;
class TButton;
}

// The dark pop-up above a toolbar button for picking one of a few options, as picture buttons or
// as text buttons, in a row or a column, with an optional arrow at the bottom. The owner marks the
// current option with SelectButton before every showing; the next choice of another option is
// reported with sigBtnSwitch and hides the panel. GUI thread only.
class SwitchModeWidget : public QWidget
{
    Q_OBJECT

public:
    // Picture form: one check box per image pair. layoutType 0 row, 1 column.
    SwitchModeWidget(QStringList uncheckedImages, QStringList checkedImages, int layoutType, bool arrow,
                     QWidget* parent = nullptr);
    // Text form: one button of buttonSize per name; the last one starts as the current option.
    SwitchModeWidget(QStringList names, QSize buttonSize, int layoutType, bool arrow, QWidget* parent = nullptr);

    // Marks the option as current without reporting it; an index out of range is ignored.
    void SelectButton(int index);
    // Marks no option, for a current value the panel has no option for; any choice is reported.
    void SelectNone();
    // The marked option, -1 when none.
    int SelectedButton() const;
    // Fixes the panel size from the margins, the spacing and the buttons.
    void SetButtonSize(int hMargin, int spacing, int vMargin);
    void SetButtonRadius(int r);
    void SetButtonFontSize(int px);
    // They apply from the next change of the current option.
    void SetButtonColors(QYkWidget::ButtonColors normal, QYkWidget::ButtonColors selected);
    // The text buttons' colours until SetButtonColors replaces them.
    static const QYkWidget::ButtonColors& DefaultNormalColors();

signals:
    void sigHide();
    void sigBtnSwitch(int btnNum);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    SwitchModeWidget(int form, int layoutType, bool arrow, QWidget* parent);
    void BuildLayout(const QList<QWidget*>& buttons);
    void OnTextClicked();
    void OnPictureClicked();
    int ButtonCount() const;

    QMap<QYkWidget::CheckBox*, int> m_checkBoxIndex;
    QList<QYkWidget::CheckBox*> m_checkBoxes;
    QMap<QYkWidget::TButton*, int> m_textButtonIndex;
    QList<QYkWidget::TButton*> m_textButtons;
    int m_currentIndex = 100;
    int m_radius = 4;
    int m_form;
    int m_layoutType;
    bool m_arrow;
    bool m_emitPending = false;
    int m_panelHeight = 42;
    int m_panelWidth = 42;
    int m_arrowHeight = 4;
    int m_buttonWidth = 0;
    int m_buttonHeight = 0;
    int m_hMargin = 20;
    int m_vMargin = 10;
    int m_spacing = 13;
    QStringList m_uncheckedImages;
    QStringList m_checkedImages;
    QStringList m_names;
    QYkWidget::ButtonColors m_normalColors;
    QYkWidget::ButtonColors m_selectedColors;
};
