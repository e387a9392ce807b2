/*
 * Builds a row of text tabs and keeps their fonts, colours and the line under them in step with
 * one index. A click or an outside call goes to SetCurrentIndex, which stores the index and emits
 * currentIndexChanged; the widget's own connection to that signal runs Restyle. Restyle restyles
 * the tabs and sends the line towards the current one. Because the tab's width and place can still
 * change after that, its resize and move reports aim the line again.
 */
#include "SwitchTButton.h"

#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Line.h"
#include "widgets/SItem.h"
#include "widgets/TButton.h"

#include <QPropertyAnimation>
#include <QResizeEvent>

namespace {

constexpr int kButtonHeight = 42;
constexpr int kIndicatorHeight = 2;
constexpr int kGlideMs = 200;

// The link look with grey texts, for the tabs that are not current.
QYkWidget::ButtonColors GreyColors()
{
    // Starts from the preset that the current tab uses unchanged and replaces just the text group,
    // so the two looks differ in text colour alone.
    QYkWidget::ButtonColors colors = QYkWidget::TButton::PresetColors();
    colors.text = {QColor("#999999"), QColor("#666666"), QColor("#333333"), QColor("#dddddd")};
    return colors;
}

}  // namespace

SwitchTButton::SwitchTButton(const QStringList& names, int fontSize, int spacing, QWidget* parent)
    : Widget(parent),
      m_fontSize(fontSize),
      m_spacing(spacing),
      m_indicator(nullptr),
      m_colors(GreyColors()),
      m_indicatorAnimation(nullptr)
{
    SetBackgroundColor(QStringLiteral("#00000000"));
    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::HSItem(10));
    for (int i = 0; i < names.size(); ++i) {
        if (i > 0)
            row->addItem(new QYkWidget::SItem(m_spacing, kButtonHeight));
        auto* button = new QYkWidget::TButton(names.at(i), this);
        button->setFixedHeight(kButtonHeight);
        button->SetAutoWidth(true, 0);
        button->SetFontSize(m_fontSize);
        button->SetColors(m_colors);
        row->addWidget(button);
        m_buttons.append(button);
        m_buttonIndex.insert(button, i);
        connect(button, &QYkWidget::TButton::clicked, this, [this, i] { SetCurrentIndex(i); });
        connect(button, &QYkWidget::TButton::sigResized, this, [this, button] { onButtonResized(button); });
        connect(button, &QYkWidget::TButton::sigMove, this, [this, button] { onButtonMoved(button); });
    }
    row->addItem(new QYkWidget::HSItem(10));
    setLayout(row);

    m_indicator = new QYkWidget::Line(this);
    m_indicator->SetColor(QColor("#0080FF"));
    m_indicatorAnimation = new QPropertyAnimation(m_indicator, "pos", this);
    // Connected before an owner can connect, so with direct connections the tabs are already
    // restyled when an owner's slot runs.
    connect(this, &SwitchTButton::currentIndexChanged, this, &SwitchTButton::Restyle);
}

void SwitchTButton::SetCurrentIndex(int i)
{
    if (i == m_currentIndex)
        return;
    // Stored before the signal, because the slots read the index instead of receiving it. An index
    // without a tab is taken too: Restyle then greys every tab and leaves the line where it is.
    m_currentIndex = i;
    emit currentIndexChanged();
}

void SwitchTButton::SetDisabled(bool disabled, bool animate)
{
    m_indicator->setVisible(!disabled);
    for (QYkWidget::TButton* button : qAsConst(m_buttons))
        button->SetDisabled(disabled, animate);
}

void SwitchTButton::resizeEvent(QResizeEvent* event)
{
    for (QYkWidget::TButton* button : qAsConst(m_buttons))
        button->setFixedHeight(event->size().height());
    Widget::resizeEvent(event);
}

void SwitchTButton::Restyle()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        QYkWidget::TButton* button = m_buttons.at(i);
        if (i == m_currentIndex) {
            button->SetFontSize(m_fontSize + 2);
            button->SetColors(QYkWidget::TButton::PresetColors());
            MoveIndicatorTo(button);
        } else {
            button->SetFontSize(m_fontSize);
            button->SetColors(m_colors);
        }
    }
}

void SwitchTButton::MoveIndicatorTo(const QYkWidget::TButton* button)
{
    // From wherever the line is now to the bottom two pixel rows of the button.
    m_indicatorAnimation->stop();
    // No start value is set, so after the stop the animation begins at the line's present
    // position, even when a glide was cut short. For a tab at y 0 and 42 high the target is y 40.
    m_indicatorAnimation->setEndValue(QPoint(button->x(), button->y() + button->height() - kIndicatorHeight));
    m_indicatorAnimation->setDuration(kGlideMs);
    m_indicatorAnimation->start();
}

void SwitchTButton::onButtonResized(QYkWidget::TButton* button)
{
    if (m_buttonIndex.value(button, -1) != m_currentIndex)
        return;
    // The line gets its width here and nowhere else, so a tab's resize report is what fits the
    // line to its text.
    m_indicator->setFixedSize(button->width(), kIndicatorHeight);
    MoveIndicatorTo(button);
}

void SwitchTButton::onButtonMoved(QYkWidget::TButton* button)
{
    if (m_buttonIndex.value(button, -1) != m_currentIndex)
        return;
    MoveIndicatorTo(button);
}
