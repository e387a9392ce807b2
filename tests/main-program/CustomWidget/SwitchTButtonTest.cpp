// The tab bar: the current index, the restyle of the current tab and the line gliding under it.
#include "CustomWidgetFixture.h"
#include "WidgetTestSupport.h"

#include "SwitchTButton.h"
#include "widgets/FontFamilies.h"
#include "widgets/Line.h"
#include "widgets/TButton.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

using namespace CustomWidgetTest;

namespace {

// The width Qt gives the text in the toolkit's normal face at this pixel size.
int TextWidth(const QString& text, int px)
{
    QFont font(QYkWidget::FontFamilies()[1]);
    font.setPixelSize(px);
    font.setWeight(QFont::Normal);
    return TextBounds(font, text, Qt::AlignCenter).width();
}

class SwitchTButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar.resize(400, 42);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        tabs = bar.findChildren<QYkWidget::TButton*>();
        ASSERT_EQ(tabs.size(), 3);
        line = bar.findChild<QYkWidget::Line*>();
        ASSERT_TRUE(line);
        // Lets the tabs take the widths of their texts.
        WidgetTest::Render(bar);
        ASSERT_TRUE(WidgetTest::WaitFor([&] { return std::abs(tabs.at(2)->width() - TextWidth("云视频", 14)) <= 1; }));
    }

    QPoint Under(const QYkWidget::TButton* tab) const { return QPoint(tab->x(), tab->y() + tab->height() - 2); }

    SwitchTButton bar{{"预览", "回放", "云视频"}, 14, 20, nullptr};
    QList<QYkWidget::TButton*> tabs;
    QYkWidget::Line* line = nullptr;
};

}  // namespace

TEST_F(SwitchTButtonTest, SettingTheCurrentIndexAgainEmitsNothing)
{
    QSignalSpy changed(&bar, &SwitchTButton::currentIndexChanged);
    EXPECT_EQ(bar.currentIndex(), 0);
    bar.SetCurrentIndex(0);
    bar.setProperty("currentIndex", 0);
    Click(tabs.at(0));
    EXPECT_EQ(changed.count(), 0);
    // Every tab is grey until the first change.
    for (QYkWidget::TButton* tab : tabs)
        EXPECT_EQ(tab->textColor(), QColor("#999999"));
    bar.SetCurrentIndex(2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(bar.property("currentIndex").toInt(), 2);
}

TEST_F(SwitchTButtonTest, ClickingAnotherTabRestylesItAndTheLineGlidesThere)
{
    // The first change puts the line under tab 0.
    bar.SetCurrentIndex(1);
    bar.SetCurrentIndex(0);
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return line->pos() == Under(tabs.at(0)) && line->width() == tabs.at(0)->width(); }));
    EXPECT_EQ(line->height(), 2);

    QSignalSpy changed(&bar, &SwitchTButton::currentIndexChanged);
    QElapsedTimer clock;
    clock.start();
    Click(tabs.at(2));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(bar.currentIndex(), 2);
    EXPECT_EQ(tabs.at(2)->textColor(), QColor("#0080FF"));
    EXPECT_EQ(tabs.at(0)->textColor(), QColor("#999999"));

    // The line passes through the space between and arrives after about 200 ms.
    const int startX = Under(tabs.at(0)).x();
    bool seenBetween = false;
    ASSERT_TRUE(WidgetTest::WaitFor([&] {
        const int x = line->x();
        seenBetween = seenBetween || (x > startX && x < Under(tabs.at(2)).x());
        return line->pos() == Under(tabs.at(2)) && line->width() == tabs.at(2)->width();
    }));
    const qint64 arrived = clock.elapsed();
    EXPECT_TRUE(seenBetween);
    EXPECT_GE(arrived, 150);

    // Its text grew by 2 px, and the tab's width with it; the old tab went back to 14 px.
    EXPECT_NEAR(tabs.at(2)->width(), TextWidth("云视频", 16), 1);
    EXPECT_NEAR(tabs.at(0)->width(), TextWidth("预览", 14), 1);
    Click(tabs.at(2));
    EXPECT_EQ(changed.count(), 1) << "clicking the current tab emits nothing";
}

TEST_F(SwitchTButtonTest, DisabledHidesTheLineAndGreysTheTabs)
{
    bar.SetCurrentIndex(1);
    ASSERT_TRUE(WidgetTest::WaitFor([&] { return line->pos() == Under(tabs.at(1)); }));
    bar.SetDisabled(true, false);
    EXPECT_TRUE(line->isHidden());
    for (QYkWidget::TButton* tab : tabs) {
        EXPECT_FALSE(tab->isEnabled());
        EXPECT_EQ(tab->textColor(), QColor("#dddddd"));
    }
    QSignalSpy changed(&bar, &SwitchTButton::currentIndexChanged);
    Click(tabs.at(0));
    EXPECT_EQ(changed.count(), 0);
    bar.SetDisabled(false, false);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->pos(), Under(tabs.at(1))) << "back at its last place";
}

TEST_F(SwitchTButtonTest, ResizingTheBarSetsTheTabHeights)
{
    bar.resize(400, 50);
    for (QYkWidget::TButton* tab : tabs)
        EXPECT_EQ(tab->height(), 50);
}
