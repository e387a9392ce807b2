// With the English translation the alarm widgets show no Chinese text.
#include "AddAlarmTimeView.h"
#include "AlarmPicShowView.h"
#include "CustomWidgetFixture.h"
#include "MessageItemWidget.h"
#include "WidgetTestSupport.h"
#include "widgets/FontFamilies.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using CustomWidgetTest::HasHan;
using CustomWidgetTest::VisibleTexts;

// Adds nothing to the shared fixture; it just gives these tests a suite name of their own.
class AlarmViewTranslationTest : public CustomWidgetTest::EnglishFixture
{
};

TEST_F(AlarmViewTranslationTest, DialogAndViewerAreEnglish)
{
    AddAlarmTimeView dialog;
    AlarmPicShowView viewer(QStringLiteral("2026-03-01 10:00:00"), QStringLiteral("Alarm"));
    // The casts give both pointers one type; without them the braced list has no common element
    // type to deduce.
    for (QWidget* widget : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&viewer)}) {
        for (const QString& text : VisibleTexts(*widget))
            EXPECT_FALSE(HasHan(text)) << text.toStdString();
    }
    EXPECT_EQ(viewer.windowTitle(), "Alarm picture view");
}

TEST_F(AlarmViewTranslationTest, RowTypeTextIsEnglish)
{
    MessageItemWidget painter;
    SqlSystem::Message message;
    // The number 99 is expected to draw the fallback text "Other message types".
    message.type = 99;
    message.isCheck = true;
    painter.SetMessageList({message});
    const QImage image = painter.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The text area covers x 61 to 188 and y 6 to 27. The reference image has the same size and
    // draws from its own corner, so both texts start at the same pixel.
    const QRect box(61, 6, 128, 22);

    QImage expected(box.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter p(&expected);
    // Glyph edges depend on these hints, so they must match the widget's own drawing for the
    // images to agree.
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    QFont font(QYkWidget::FontFamilies().value(1));
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(QColor("#666666"));
    p.drawText(QRect(QPoint(0, 0), box.size()), Qt::AlignLeft | Qt::AlignTop, "Other message types");
    p.end();
    EXPECT_TRUE(WidgetTest::NearImages(image.copy(box), expected));
}

}  // namespace
