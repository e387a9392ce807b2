// Custom layouts on the preview page: the list pop-up above its button, and a chosen layout laid
// out with the running cameras spread over it, read back from each window's own picture.
#include "CameraPageFixture.h"

#include "CustomLayout.h"
#include "CustomLayoutStore.h"
#include "CustomLayoutWidget.h"
#include "DelDevView.h"
#include "PreviewWidget.h"
#include "render/GLYuvWidget.h"
#include "widgets/IButton.h"

#include <QPointer>
#include <QTest>

using namespace PreviewPageTest;

namespace {

QVariant Layout(const QString& name, int gridSize, const QVector<MergedWindow>& merged)
{
    return CustomLayout(name, gridSize, merged).ToVariant();
}

int Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The nearest of the cameras' colours.
int NearestCamera(QRgb shown, int cameras)
{
    int best = 0;
    for (int i = 1; i < cameras; ++i)
        if (Distance(shown, CameraColour(i)) < Distance(shown, CameraColour(best)))
            best = i;
    return best;
}

class CustomLayoutPage : public CameraPageFixture {
protected:
    void StoreLayouts(const QVariantList& layouts) { SetIni(CustomLayoutStore::Key(0), layouts); }

    CustomLayoutWidget* OpenList()
    {
        SplitButton(6)->click();
        return view->findChild<CustomLayoutWidget*>();
    }

    // Chooses the layout in a new list pop-up, as a double click on its tile does.
    void Choose(const QString& name)
    {
        QPointer<CustomLayoutWidget> list = OpenList();
        ASSERT_TRUE(list);
        emit list->loadLayout(name);
        list->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list.isNull(); }, 5000));
    }

    // Window w draws camera w, for every w below count.
    bool WindowsDrawTheirCameras(int count)
    {
        return QTest::qWaitFor(
            [&] {
                for (int w = 0; w < count; ++w) {
                    const QImage picture = Picture(w);
                    if (picture.isNull() || NearestCamera(picture.pixel(picture.rect().center()), count) != w)
                        return false;
                }
                return true;
            },
            20000);
    }
};

}  // namespace

TEST_F(CustomLayoutPage, ChosenLayoutSpreadsTheRunningCamerasOverItsWindows)
{
    StoreLayouts({Layout("L1", 4, {MergedWindow{0, 0, 2}}), Layout("L1", 3, {})});
    OpenShown();
    view->setCurPreviewAreaMode(3);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(StartCamera(AddCamera(i, {}, ColourStream(i))));
    ASSERT_TRUE(WindowsDrawTheirCameras(5));

    Choose("L1");
    // The first stored layout of the name: a 4 x 4 grid with one 2 x 2 block gives 13 windows.
    EXPECT_TRUE(view->PreviewModel().IsCustom());
    EXPECT_EQ(VisibleWindows().size(), 13);
    EXPECT_EQ(PageText(), QString::fromUtf8("第1页/共1页"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->PreviewModel().VideoWindows().size() == 5; }, 20000));
    EXPECT_TRUE(WindowsDrawTheirCameras(5));
    QTest::qWait(0);
    const QRect block = Window(0)->geometry();
    const QRect cell = Window(1)->geometry();
    EXPECT_NEAR(block.width(), 2 * cell.width(), 6);
    EXPECT_NEAR(block.height(), 2 * cell.height(), 6);
    EXPECT_LT(block.top(), 4);
    EXPECT_LT(block.left(), 4);
}

TEST_F(CustomLayoutPage, QuestionWhileRecordingKeepsTheGridAndTheRecordingWhenCancelledOrConfirmedTooEarly)
{
    StoreLayouts({Layout("L1", 4, {MergedWindow{0, 0, 2}})});
    OpenShown();
    ASSERT_TRUE(StartCamera(AddCamera(0, {}, ColourStream(0))));
    view->setCurPreviewAreaFocus(0);
    view->findChild<QYkWidget::IButton*>("recordButton")->click();
    ASSERT_EQ(view->Recordings().size(), 1u);

    Choose("L1");
    ASSERT_TRUE(view->QuestionDialog() && view->QuestionDialog()->isVisible());
    EXPECT_TRUE(QuestionTexts().contains(QString::fromUtf8("录像中，停止录像并保存?")));
    Answer("取消");
    EXPECT_FALSE(view->PreviewModel().IsCustom());
    EXPECT_EQ(VisibleWindows().size(), 4);
    EXPECT_EQ(view->Recordings().size(), 1u);
    EXPECT_TRUE(view->PreviewModel().VideoWindows().contains(0));

    // Confirmed before the recording is 10 seconds old: the hint, and nothing changes.
    Choose("L1");
    Answer("确定");
    EXPECT_TRUE(RecordMinHintShown());
    EXPECT_FALSE(view->PreviewModel().IsCustom());
    EXPECT_EQ(view->Recordings().size(), 1u);
}

TEST_F(CustomLayoutPage, NameTheStoreDoesNotHoldLeavesAWorkingGrid)
{
    StoreLayouts({Layout("L1", 4, {MergedWindow{0, 0, 2}})});
    OpenShown();
    ASSERT_TRUE(StartCamera(AddCamera(0, {}, ColourStream(0))));
    const long framesBefore = sims[0]->liveStream().framesSent();

    Choose("gone");
    EXPECT_FALSE(view->PreviewModel().IsCustom());
    EXPECT_EQ(VisibleWindows().size(), 4);
    EXPECT_TRUE(view->PreviewModel().VideoWindows().contains(0));
    // The stream goes on where it was.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sims[0]->liveStream().framesSent() > framesBefore + 10; }, 10000));
    EXPECT_EQ(sims[0]->liveStream().startedVariants().size(), 1u);
    EXPECT_TRUE(WindowsDrawTheirCameras(1));

    // Once a layout is in force, a vanished name keeps it.
    Choose("L1");
    ASSERT_TRUE(view->PreviewModel().IsCustom());
    StoreLayouts({});
    Choose("L1");
    EXPECT_TRUE(view->PreviewModel().IsCustom());
    EXPECT_EQ(VisibleWindows().size(), 13);
}

TEST_F(CustomLayoutPage, ListOpensAboveItsButtonAndAPressOnTheWindowClosesIt)
{
    OpenShown();
    QYkWidget::IButton* button = SplitButton(6);
    QPointer<CustomLayoutWidget> list = OpenList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    const QPoint topCentre = button->mapTo(view.data(), QPoint(button->width() / 2, 0));
    EXPECT_EQ(list->x() + list->width(), topCentre.x());
    EXPECT_EQ(list->y() + list->height(), topCentre.y() - 10);

    QTest::mousePress(view.data(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.isNull(); }, 5000));

    // Every click makes a new one.
    QPointer<CustomLayoutWidget> second = OpenList();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
}
