/*
 * Offers a row or column of options, either check boxes with pictures or text buttons, on a dark
 * rounded panel that closes once another option is chosen. Both click slots make the choice
 * exclusive, emit sigBtnSwitch if m_emitPending is set, clear it and hide the panel, which emits
 * sigHide. SelectButton and SelectNone set that flag again, so one of them has to run before each
 * further choice that is to be reported. SetButtonSize computes the panel size and has to run
 * before the first paint, which relies on m_panelHeight.
 */
#include "SwitchModeWidget.h"

#include "widgets/CheckBox.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/OffscreenPainter.h"
#include "widgets/TButton.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QPolygon>

namespace {

constexpr int kPictureForm = 0;
constexpr int kTextForm = 1;
constexpr int kColumn = 1;

using Group = QYkWidget::ButtonColors::Group;

const QYkWidget::ButtonColors& SelectedColors()
{
    static const QYkWidget::ButtonColors colors(
        Group{QColor("#4c84ff"), QColor("#4477e5"), QColor("#3d6acc"), QColor("#dddddd")},
        Group{QColor("#4c84ff"), QColor("#4477e5"), QColor("#3d6acc"), QColor("#dddddd")},
        Group{QColor("#ffffff"), QColor("#e5e5e5"), QColor("#cccccc"), QColor("#ffffff")},
        Group{QColor("#4c84ff"), QColor("#4477e5"), QColor("#3d6acc"), QColor("#dddddd")});
    return colors;
}

// Flat buttons without a box: only the outline and the flat text show.
const QYkWidget::ButtonColors& NormalColors()
{
    static const QYkWidget::ButtonColors colors = [] {
        const QColor none{QString()};
        return QYkWidget::ButtonColors(
            Group{none, none, none, none},
            Group{QColor("#ffffff"), QColor("#4477e5"), QColor("#3d6acc"), QColor("#dddddd")},
            Group{none, none, none, none},
            Group{QColor("#ffffff"), QColor("#4477e5"), QColor("#3d6acc"), QColor("#ffffff")});
    }();
    return colors;
}

}  // namespace

// The two other constructors delegate here, so form and colours are set before they create
// buttons.
SwitchModeWidget::SwitchModeWidget(int form, int layoutType, bool arrow, QWidget* parent)
    : QWidget(parent),
      m_form(form),
      m_layoutType(layoutType),
      m_arrow(arrow),
      m_normalColors(NormalColors()),
      m_selectedColors(SelectedColors())
{
}

SwitchModeWidget::SwitchModeWidget(QStringList uncheckedImages, QStringList checkedImages, int layoutType,
                                   bool arrow, QWidget* parent)
    : SwitchModeWidget(kPictureForm, layoutType, arrow, parent)
{
    m_uncheckedImages = uncheckedImages;
    m_checkedImages = checkedImages;
    QList<QWidget*> buttons;
    for (int i = 0; i < uncheckedImages.size(); ++i) {
        // value(i) gives an empty name where checkedImages is shorter, instead of reading past its
        // end.
        auto* box = new QYkWidget::CheckBox(uncheckedImages[i], checkedImages.value(i), this);
        m_checkBoxIndex.insert(box, i);
        m_checkBoxes.append(box);
        buttons.append(box);
        connect(box, &QAbstractButton::clicked, this, &SwitchModeWidget::OnPictureClicked);
    }
    if (!m_checkBoxes.isEmpty()) {
        // The first box stands for all of them in SetButtonSize, so the pictures should share one
        // size.
        m_buttonWidth = m_checkBoxes.first()->width();
        m_buttonHeight = m_checkBoxes.first()->height();
    }
    BuildLayout(buttons);
}

SwitchModeWidget::SwitchModeWidget(QStringList names, QSize buttonSize, int layoutType, bool arrow, QWidget* parent)
    : SwitchModeWidget(kTextForm, layoutType, arrow, parent)
{
    m_names = names;
    m_buttonWidth = buttonSize.width();
    m_buttonHeight = buttonSize.height();
    QList<QWidget*> buttons;
    for (int i = 0; i < names.size(); ++i) {
        auto* button = new QYkWidget::TButton(names[i], this);
        button->setFixedSize(buttonSize);
        button->SetRadius(12);
        // The last option starts as the current one and keeps the default look.
        if (i + 1 < names.size()) {
            button->SetColors(m_normalColors);
            button->SetFlat(true, false);
        }
        m_textButtonIndex.insert(button, i);
        m_textButtons.append(button);
        buttons.append(button);
        connect(button, &QAbstractButton::clicked, this, &SwitchModeWidget::OnTextClicked);
    }
    // Three names start with option 2 as the current one; an empty list gives -1, no selection.
    m_currentIndex = names.size() - 1;
    BuildLayout(buttons);
}

// Called once per object, since it installs the layout; the button size must be set before, as the
// column rows use it.
void SwitchModeWidget::BuildLayout(const QList<QWidget*>& buttons)
{
    QBoxLayout* main = m_layoutType == kColumn ? static_cast<QBoxLayout*>(new QYkWidget::VBLayout(this))
                                               : static_cast<QBoxLayout*>(new QYkWidget::HBLayout(this));
    // Keeps the buttons clear of the strip at the bottom where the arrow is painted.
    if (m_arrow)
        main->setContentsMargins(0, 0, 0, m_arrowHeight);
    main->addItem(new QYkWidget::FSItem);
    for (int i = 0; i < buttons.size(); ++i) {
        if (m_layoutType == kColumn) {
            // Centred in a row of its own.
            auto* row = new QYkWidget::HBLayout;
            row->addItem(new QYkWidget::VSItem(m_buttonHeight));
            row->addWidget(buttons[i]);
            row->addItem(new QYkWidget::VSItem(m_buttonHeight));
            main->addLayout(row);
        } else {
            main->addWidget(buttons[i]);
        }
        if (i + 1 < buttons.size())
            main->addItem(new QYkWidget::HSItem(13));
    }
    main->addItem(new QYkWidget::FSItem);
    // An explicit hide keeps the panel closed when its parent is shown; the owner has to show it.
    hide();
}

int SwitchModeWidget::ButtonCount() const
{
    return m_form == kTextForm ? m_textButtons.size() : m_checkBoxes.size();
}

// Goes through click, so the normal slot runs at once and, on a change, hides the panel: select
// first, then show. An index out of range changes nothing and does not set m_emitPending.
void SwitchModeWidget::SelectButton(int index)
{
    if (index < 0 || index >= ButtonCount())
        return;
    if (m_form == kTextForm) {
        m_textButtons[index]->click();
    } else {
        QYkWidget::CheckBox* box = m_checkBoxes[index];
        box->click();
        // Ends checked even when it was checked before the click.
        box->SetChecked(true);
    }
    m_emitPending = true;
}

void SwitchModeWidget::SelectNone()
{
    if (m_form == kTextForm) {
        // No button has index -1, so the next click on any of them counts as a change.
        m_currentIndex = -1;
        for (QYkWidget::TButton* button : m_textButtons) {
            button->SetColors(m_normalColors);
            button->SetFlat(true, false);
        }
    } else {
        for (QYkWidget::CheckBox* box : m_checkBoxes)
            if (box->IsChecked())
                box->SetChecked(false);
    }
    m_emitPending = true;
}

int SwitchModeWidget::SelectedButton() const
{
    if (m_form == kTextForm)
        return m_currentIndex >= 0 && m_currentIndex < m_textButtons.size() ? m_currentIndex : -1;
    for (int i = 0; i < m_checkBoxes.size(); ++i)
        if (m_checkBoxes[i]->IsChecked())
            return i;
    return -1;
}

// Three buttons of 60 x 24 with hMargin 10, vMargin 8, spacing 13 and no arrow need 180 + 26 + 20
// = 226 by 24 + 16 = 40 in a row, and 60 + 20 = 80 by 72 + 26 + 16 = 114 in a column.
void SwitchModeWidget::SetButtonSize(int hMargin, int spacing, int vMargin)
{
    m_hMargin = hMargin;
    m_spacing = spacing;
    m_vMargin = vMargin;
    const int n = ButtonCount();
    // Without buttons n - 1 would be -1 and shrink the panel.
    const int gaps = qMax(0, n - 1);
    const int arrow = m_arrow ? m_arrowHeight : 0;
    if (m_layoutType == kColumn) {
        m_panelWidth = m_buttonWidth + 2 * hMargin;
        m_panelHeight = n * m_buttonHeight + spacing * gaps + arrow + 2 * vMargin;
    } else {
        m_panelWidth = n * m_buttonWidth + spacing * gaps + 2 * hMargin;
        m_panelHeight = m_buttonHeight + arrow + 2 * vMargin;
    }
    setFixedSize(m_panelWidth, m_panelHeight);
}

// Does nothing in the picture form, where m_textButtons is empty.
void SwitchModeWidget::SetButtonRadius(int r)
{
    for (QYkWidget::TButton* button : m_textButtons)
        button->SetRadius(r);
}

void SwitchModeWidget::SetButtonFontSize(int px)
{
    for (QYkWidget::TButton* button : m_textButtons)
        button->SetFontSize(px);
}

const QYkWidget::ButtonColors& SwitchModeWidget::DefaultNormalColors()
{
    return NormalColors();
}

// Only stores the colours; the buttons get them at the next change of selection, the normal ones
// also from SelectNone.
void SwitchModeWidget::SetButtonColors(QYkWidget::ButtonColors normal, QYkWidget::ButtonColors selected)
{
    m_normalColors = normal;
    m_selectedColors = selected;
}

void SwitchModeWidget::OnTextClicked()
{
    auto* clicked = qobject_cast<QYkWidget::TButton*>(sender());
    // contains comes first because value would return 0, a real option, for an unknown button.
    if (!clicked || !m_textButtonIndex.contains(clicked))
        return;
    const int index = m_textButtonIndex.value(clicked);
    if (index == m_currentIndex)
        return;
    // Set before the signal, so a slot reading SelectedButton gets the new index.
    m_currentIndex = index;
    for (QYkWidget::TButton* button : m_textButtons) {
        if (button == clicked) {
            button->SetColors(m_selectedColors);
            button->SetFlat(false, true);
        } else {
            button->SetColors(m_normalColors);
            button->SetFlat(true, true);
        }
    }
    if (m_emitPending) {
        emit sigBtnSwitch(index);
        m_emitPending = false;
    }
    hide();
}

void SwitchModeWidget::OnPictureClicked()
{
    auto* clicked = qobject_cast<QYkWidget::CheckBox*>(sender());
    // A box just switched off stops here, which also ends the nested calls made by the clicks in
    // the loop below.
    if (!clicked || !m_checkBoxIndex.contains(clicked) || !clicked->IsChecked())
        return;
    for (QYkWidget::CheckBox* box : m_checkBoxes) {
        if (box != clicked && box->IsChecked())
            box->click();
    }
    if (m_emitPending) {
        emit sigBtnSwitch(m_checkBoxIndex.value(clicked));
        m_emitPending = false;
    }
    hide();
}

// Hide events also come when a parent is hidden, so sigHide alone does not mean that an option was
// chosen; after a choice it follows sigBtnSwitch.
void SwitchModeWidget::hideEvent(QHideEvent* event)
{
    emit sigHide();
    QWidget::hideEvent(event);
}

void SwitchModeWidget::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = m_panelHeight;
    QYkWidget::OffscreenPainter offscreen(this);
    QPainter& painter = offscreen.painter();
    painter.setPen(QColor("#00000000"));
    painter.setBrush(QColor("#b2000000"));
    if (!m_arrow) {
        painter.drawRoundedRect(QRect(0, 0, w, h), m_radius, m_radius);
        return;
    }
    painter.drawRoundedRect(QRect(0, 0, w, h - m_arrowHeight), m_radius, m_radius);
    const int base = h - m_arrowHeight;
    // A triangle 8 pixels wide with its tip down: for w = 80 the points lie at x 36, 44 and 40.
    painter.drawPolygon(QPolygon(QVector<QPoint>{QPoint(w / 2 - 4, base), QPoint(w / 2 + 4, base), QPoint(w / 2, h)}));
}
