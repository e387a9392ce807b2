/*
 * Builds a small frameless menu of two items and turns their clicks into sigOpen and sigClose. The
 * menu closes itself by way of window activation: showEvent makes it the active window, and event
 * hides it once it loses that state. Without the first step there would be no deactivation to
 * react to.
 */
#include "SystemMenu.h"

#include "widgets/ButtonColors.h"
#include "widgets/ITButton.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QApplication>

namespace {

constexpr int kWidth = 136;
// The two items and the gaps above and below them fill this exactly: 9 + 24 + 24 + 9 = 66. Another
// item or gap needs a new height here.
constexpr int kHeight = 66;
constexpr int kItemHeight = 24;
constexpr int kGap = 9;

// Items look like the menu's background until pressed; hovering turns the text blue.
QYkWidget::ButtonColors ItemColors()
{
    const QYkWidget::ButtonColors::Group box{QColor("#E5E5E5"), QColor("#E5E5E5"), QColor("#0080FF"), QColor("")};
    const QYkWidget::ButtonColors::Group text{QColor("#333333"), QColor("#4277ec"), QColor("#ffffff"),
                                              QColor("#cccccc")};
    return QYkWidget::ButtonColors(box, box, text, text);
}

QYkWidget::ITButton* MakeItem(const QString& image, const QString& text, QWidget* menu)
{
    auto* item = new QYkWidget::ITButton(image, text, 11, menu);
    item->SetIconOffset(16);
    item->setFixedHeight(kItemHeight);
    item->SetColors(ItemColors());
    item->SetRadius(0);
    return item;
}

}  // namespace

SystemMenu::SystemMenu(QWidget* parent) : Window(QSize(kWidth, kHeight), parent)
{
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(kWidth, kHeight);
    SetRadius(8);
    SetBackgroundColor(QStringLiteral("#E5E5E5"));
    SetShadowWidth(0);

    QYkWidget::ITButton* open = MakeItem(QStringLiteral(":/UI/desktop_icon_open.png"), tr("打开Vyrano"), this);
    QYkWidget::ITButton* quit = MakeItem(QStringLiteral(":/UI/desktop_icon_quit.png"), tr("关闭"), this);
    auto* column = new QYkWidget::VBLayout();
    column->addItem(new QYkWidget::VSItem(kGap));
    column->addWidget(open);
    column->addWidget(quit);
    column->addItem(new QYkWidget::VSItem(kGap));
    AddLayout(column);

    connect(open, &QYkWidget::ITButton::clicked, this, [this] {
        // A directly connected slot runs while the menu is still visible, and the menu must
        // outlive that slot because hide() follows.
        emit sigOpen();
        hide();
    });
    connect(quit, &QYkWidget::ITButton::clicked, this, [this] {
        emit sigClose();
        hide();
    });
}

bool SystemMenu::event(QEvent* e)
{
    // A click anywhere else takes the activation away and so closes the menu, silently.
    if (e->type() == QEvent::WindowDeactivate && QApplication::activeWindow() != this)
        hide();
    // The event is passed on in either case; QWidget::event is what dispatches to handlers such as
    // showEvent.
    return QWidget::event(e);
}

void SystemMenu::showEvent(QShowEvent*)
{
    // Active from the start, so that the first click elsewhere deactivates it.
    if (!isActiveWindow())
        activateWindow();
}
