// The tray menu under a real X server. Xvfb runs no window manager, so the activation changes a
// window manager would cause are set and delivered by the test.
#include "CustomWidgetFixture.h"
#include "WidgetTestSupport.h"

#include "SystemMenu.h"
#include "widgets/ITButton.h"

#include <QApplication>
#include <QTest>

using namespace CustomWidgetTest;

namespace {

class SystemMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        menu.move(200, 200);
        log.Watch(&menu);
        items = menu.findChildren<QYkWidget::ITButton*>();
        ASSERT_EQ(items.size(), 2);
    }

    void ShowMenu()
    {
        menu.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    }

    SystemMenu menu{nullptr};
    SignalLog log;
    QList<QYkWidget::ITButton*> items;
};

}  // namespace

TEST_F(SystemMenuTest, TwoItemsBetweenNinePixelGapsWithoutShadow)
{
    ShowMenu();
    EXPECT_EQ(menu.size(), QSize(136, 66));
    EXPECT_EQ(static_cast<unsigned>(menu.windowFlags() & ~Qt::Window), 0x40812u);
    EXPECT_EQ(menu.GetShadowWidth(), 0);
    EXPECT_EQ(items.at(0)->text(), "打开Vyrano");
    EXPECT_EQ(items.at(1)->text(), "关闭");
    EXPECT_EQ(items.at(0)->geometry(), QRect(0, 9, 136, 24));
    EXPECT_EQ(items.at(1)->geometry(), QRect(0, 33, 136, 24));
    // The background reaches the edges: no transparent shadow band.
    const QImage image = WidgetTest::Render(menu);
    EXPECT_EQ(image.pixelColor(68, 2), QColor("#E5E5E5"));
    EXPECT_EQ(image.pixelColor(2, 33 - 4), QColor("#E5E5E5"));
}

TEST_F(SystemMenuTest, EachItemEmitsOnceThenHides)
{
    struct Case
    {
        int item;
        QString signal;
    };
    for (const Case& c : {Case{0, "sigOpen"}, Case{1, "sigClose"}}) {
        ShowMenu();
        log.names.clear();
        log.shown.clear();
        Click(items.at(c.item));
        EXPECT_EQ(log.names, QStringList{c.signal});
        EXPECT_EQ(log.shown, QList<bool>{true}) << "the signal comes before the menu hides";
        EXPECT_FALSE(menu.isVisible());
    }
}

TEST_F(SystemMenuTest, ShowingMakesTheMenuActiveAndLosingActivationHidesIt)
{
    QWidget other;
    other.setGeometry(500, 500, 100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    ShowMenu();
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return QApplication::activeWindow() == &menu; }))
        << "the menu activates itself on show";

    // Deactivation while the menu itself is still the active window leaves it open.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&menu, &deactivate);
    EXPECT_TRUE(menu.isVisible());

    // A click on another window: that window becomes active and the menu hears of it. The
    // server's focus-out may reach the program well before its focus-in, and the menu already
    // closes on the first, with no active window in between.
    other.activateWindow();
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return !menu.isVisible(); }));
    EXPECT_TRUE(WidgetTest::WaitFor([&] { return QApplication::activeWindow() == &other; }))
        << QApplication::activeWindow();
    EXPECT_TRUE(log.names.isEmpty());
}

TEST_F(SystemMenuTest, DeactivationEventWhileAnotherWindowIsActiveHidesSilently)
{
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ShowMenu();
    QApplication::setActiveWindow(&other);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&menu, &deactivate);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(log.names.isEmpty());
}
