/*
 * Checks that a list row takes the fixed size of the widget put in it, and that showing a hint
 * again starts its time afresh.
 */
#include "widgets/ListView.h"
#include "widgets/LoginTextHintWidget.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ListViewTest, RowKeepsItsSizeAsSizeHint)
{
    QYkWidget::ListView list;
    auto* row = new QWidget;
    row->setFixedSize(280, 36);
    list.AddItemWidget(row);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->sizeHint(), QSize(280, 36));
    EXPECT_EQ(list.itemWidget(list.item(0)), row);
    list.SetPaddings(10, 0, 0, 0);
    EXPECT_TRUE(list.styleSheet().contains("padding-top: 10px 0px 0px 0px"));
}

TEST(LoginTextHintWidgetTest, SecondShowCountsTheDurationAgain)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    LoginTextHintWidget toast("ok", &window);
    toast.setFixedSize(220, 48);
    EXPECT_TRUE(toast.isHidden());
    toast.SetDuration(600);
    toast.ShowHint();
    QElapsedTimer clock;
    clock.start();
    QTest::qWaitFor([&] { return clock.elapsed() >= 400; }, 2000);
    // Comes at about 400 ms of the 600. A countdown left over from the first show would hide the
    // toast some 200 ms later, short of the 550 asked for below.
    toast.ShowHint();
    clock.restart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast.isHidden(); }, 3000));
    EXPECT_GE(clock.elapsed(), 550);
}

}  // namespace
