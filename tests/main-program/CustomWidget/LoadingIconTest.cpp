// The swinging arcs: the angle's course over time and the two arcs it draws.
#include "WidgetTestSupport.h"

#include "LoadingIcon.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace WidgetTest;

TEST(LoadingIcon, AngleReaches360AtTheEndOfTheFirstSwingAndThenReturns)
{
    QElapsedTimer clock;
    clock.start();
    LoadingIcon icon;
    icon.setFixedSize(62, 62);
    std::vector<std::pair<qint64, int>> samples;
    QObject::connect(&icon, &LoadingIcon::currentAngleChanged,
                     [&] { samples.emplace_back(clock.elapsed(), icon.currentAngle()); });

    // Wait until the angle has fallen back well below its peak.
    int peak = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            peak = std::max(peak, icon.currentAngle());
            return peak >= 355 && icon.currentAngle() < 200;
        },
        6000));

    qint64 firstNearFull = -1;
    qint64 peakTime = -1;
    int peakAngle = 0;
    for (const auto& [ms, angle] : samples) {
        if (angle >= 355 && firstNearFull < 0)
            firstNearFull = ms;
        if (angle > peakAngle) {
            peakAngle = angle;
            peakTime = ms;
        }
    }
    EXPECT_GE(peakAngle, 355);
    EXPECT_LE(peakAngle, 360);
    // OutCubic over 1200 ms passes 355 degrees after about 910 ms; the return starts at 1200 ms.
    EXPECT_GE(firstNearFull, 850);
    EXPECT_GE(peakTime, 1000);
    for (const auto& [ms, angle] : samples) {
        if (ms > peakTime) {
            EXPECT_LE(angle, peakAngle);
        }
        if (ms < 300) {
            EXPECT_LT(angle, 300) << "at " << ms << " ms";
        }
    }
}

TEST(LoadingIcon, ArcsRunFromTwelveAndFromNineOClock)
{
    LoadingIcon icon;
    icon.setFixedSize(62, 62);
    // A quarter on the way to 360: the outer arc from 12 to 9 o'clock, the inner one from 9 to 6.
    icon.setProperty("currentAngle", 90);
    const QImage image = Render(icon);
    const QColor blue("#4c84ff");
    // Outer circle (3, 3, 56, 56): centre (31, 31), radius 28.
    EXPECT_TRUE(Near(image.pixelColor(11, 11), blue, 8));
    EXPECT_EQ(image.pixelColor(50, 11).alpha(), 0);
    EXPECT_EQ(image.pixelColor(11, 50).alpha(), 0);
    // Inner circle (17.5, 17.5, 27, 27): radius 13.5.
    EXPECT_TRUE(Near(image.pixelColor(21, 40), blue, 8));
    EXPECT_EQ(image.pixelColor(40, 40).alpha(), 0);
    EXPECT_EQ(image.pixelColor(21, 21).alpha(), 0);
    EXPECT_EQ(image.pixelColor(31, 31).alpha(), 0);
}
