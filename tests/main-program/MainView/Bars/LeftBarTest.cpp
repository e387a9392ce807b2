// The left bar in a real main window: which pages each entry shows, which requests it sends,
// the recording question before the cloud page, and the hint bubbles.
#include "BarsFixture.h"

#include "DelDevView.h"
#include "LeftBtnHintWidget.h"
#include "SwitchTButton.h"
#include "TextHintWidget.h"
#include "widgets/IButton.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using LeftBarTest = BarsFixture;

// The values are the entries' positions in the bar: they go to Entry and Click as indexes and are
// compared with Selected, so their order has to match the bar's.
enum { Home, Messages, Files, Cloud, Settings };

struct Pages {
    int left;
    int right;
    bool operator==(const Pages& o) const { return left == o.left && right == o.right; }
};

// Lets googletest print both page indexes when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Pages& p)
{
    return out << "(" << p.left << ", " << p.right << ")";
}

Pages Shown(MainView* v)
{
    return {v->LeftStack()->currentIndex(), v->RightStack()->currentIndex()};
}

// The question's own buttons, by caption.
void Answer(DelDevView* question, const char* caption)
{
    // Returns right after the first match is clicked, because the click may close the question
    // that owns these buttons. Running out of the loop means no caption matched, which is recorded
    // as a failure without ending the test.
    for (QPushButton* button : question->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(caption))
            return button->click();
    ADD_FAILURE() << "no button " << caption;
}

TEST_F(LeftBarTest, EntriesSwitchPagesAndAskForTheirData)
{
    MainView* v = Open(1001, "tok");
    EXPECT_EQ(Entry(Home)->GetImageIndex(), 1);
    // The preview is expected to continue when Home follows Cloud, whose click paused it, but not
    // when Home follows Messages. Settings changes the right page alone: after Files the left one
    // stays MyFilePage.
    const struct {
        int before;  // shown first, by its own click
        int entry;
        Pages pages;
        QStringList requests;
    } cases[] = {
        {Cloud, Home, {MainView::DevListPage, MainView::PreviewPage}, {"continue"}},
        {Messages, Home, {MainView::DevListPage, MainView::PreviewPage}, {}},
        {Home, Messages, {MainView::MessageListPage, MainView::PreviewPage}, {"list 1", "ids"}},
        {Home, Files, {MainView::MyFilePage, MainView::PreviewPage}, {"pictures"}},
        {Files, Settings, {MainView::MyFilePage, MainView::SetPage}, {}},
        {Home, Cloud, {MainView::CloudDevListPage, MainView::CloudShowPage}, {"cloud tok 1001", "pause"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.entry);
        // A click on the selected entry is ignored, so the starting entry is left first. The
        // second case ends on Home and the third starts there: without this detour its first click
        // would do nothing.
        if (Selected() == c.before)
            Click(Settings);
        Click(c.before);
        ASSERT_EQ(Selected(), c.before);
        // Only the second click is recorded; the requests sent on the way to the starting entry
        // are not part of the expectation.
        EXPECT_EQ(RequestOrder(v, [&] { Click(c.entry); }), c.requests);
        EXPECT_EQ(Shown(v), c.pages);
        EXPECT_EQ(Selected(), c.entry);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Entry(i)->GetImageIndex(), i == c.entry ? 1 : 0) << i;
    }
}

TEST_F(LeftBarTest, HomeTakesThePreviewBackToItsFirstTabAndHidesTheDetailsButton)
{
    Open(1001, "tok");
    // Home is selected when the window opens, so its click has an effect only after another entry
    // was chosen.
    Click(Settings);
    PreviewTabs()->SetCurrentIndex(2);
    DevInfoBackButton()->show();
    // Created after the tab was moved to 2, so the count holds just the change back to 0.
    QSignalSpy tabChanged(PreviewTabs(), &SwitchTButton::currentIndexChanged);
    Click(Home);
    EXPECT_EQ(PreviewTabs()->currentIndex(), 0);
    EXPECT_EQ(tabChanged.count(), 1);
    EXPECT_TRUE(DevInfoBackButton()->isHidden());
}

TEST_F(LeftBarTest, MessageAndFileRequestsFollowTheirPagesState)
{
    MainView* v = Open(1001, "tok");
    // With a device id in the filter the request goes to that device, 42 on page 3; with an empty
    // filter it becomes the plain list, still with the stored page number. The id list is asked
    // for second in both cases.
    SetMessageFilter("42", 3);
    EXPECT_EQ(RequestOrder(v, [&] { Click(Messages); }), QStringList({"device 42 3", "ids"}));
    Click(Home);
    SetMessageFilter("", 2);
    EXPECT_EQ(RequestOrder(v, [&] { Click(Messages); }), QStringList({"list 2", "ids"}));

    const struct {
        int page;
        const char* request;
    } files[] = {{0, "pictures"}, {1, "videos"}, {2, "pictures"}, {3, "videos"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.page);
        // Leaves Files again, otherwise every round after the first would click the selected entry
        // and send nothing.
        Click(Home);
        ShowMyFilePage(f.page);
        EXPECT_EQ(RequestOrder(v, [&] { Click(Files); }), QStringList({f.request}));
    }
}

TEST_F(LeftBarTest, TheSelectedEntryAgainDoesNothing)
{
    MainView* v = Open(1001, "tok");
    Click(Messages);
    const Pages before = Shown(v);
    QSignalSpy changed(v, &MainView::leftBarCurSelChanged);
    EXPECT_TRUE(RequestOrder(v, [&] { Click(Messages); }).isEmpty());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(Shown(v), before);
}

TEST_F(LeftBarTest, CloudWithoutAnAnswerOrUnderTenSecondsKeepsRecordingAndTheEntry)
{
    MainView* v = Open(1001, "tok");
    Click(Files);
    const Pages before = Shown(v);
    // A running recording is what makes the cloud entry ask before it switches.
    v->AddRecording(42);

    // Cancelled: the previous entry is selected again, so the cloud entry asks again.
    for (int round = 0; round < 2; ++round) {
        // The second round proves the cancel: had Cloud stayed selected, clicking it again would
        // be ignored and no question would appear.
        SCOPED_TRACE(round);
        EXPECT_TRUE(RequestOrder(v, [&] { Click(Cloud); }).isEmpty());
        ASSERT_TRUE(v->QuestionDialog() && v->QuestionDialog()->isVisible());
        Answer(v->QuestionDialog().data(), "取消");
        EXPECT_EQ(Selected(), Files);
        EXPECT_EQ(Entry(Files)->GetImageIndex(), 1);
        EXPECT_EQ(Shown(v), before);
        EXPECT_EQ(v->Recordings().size(), 1u);
    }

    // Confirmed while the recording is 9 seconds old: refused with the hint.
    SetRecordingSeconds(42, 9);
    Click(Cloud);
    ASSERT_TRUE(v->QuestionDialog());
    // The answer, not the click on the entry, is the recorded action, since a switch would send
    // its requests only after the confirmation.
    EXPECT_TRUE(RequestOrder(v, [&] { Answer(v->QuestionDialog().data(), "确定"); }).isEmpty());
    ASSERT_NE(PreviewTextHint(), nullptr);
    EXPECT_TRUE(PreviewTextHint()->isVisible());
    EXPECT_EQ(PreviewTextHint()->GetText(), QString::fromUtf8("未录制满10秒无法暂停录像!"));
    EXPECT_EQ(Selected(), Files);
    EXPECT_EQ(Shown(v), before);
    EXPECT_EQ(v->Recordings().size(), 1u);

    // Ten seconds: the recordings stop and the cloud page opens.
    SetRecordingSeconds(42, 10);
    Click(Cloud);
    ASSERT_TRUE(v->QuestionDialog());
    EXPECT_EQ(RequestOrder(v, [&] { Answer(v->QuestionDialog().data(), "确定"); }),
              QStringList({"cloud tok 1001", "pause"}));
    EXPECT_TRUE(v->Recordings().empty());
    EXPECT_EQ(Selected(), Cloud);
    EXPECT_EQ(Shown(v), (Pages{MainView::CloudDevListPage, MainView::CloudShowPage}));
}

TEST_F(LeftBarTest, HoverShowsTheEntrysBubbleAtItsPlace)
{
    MainView* v = Open(1001, "tok");
    const struct {
        int entry;
        QPoint at;
    } cases[] = {{Home, {32, 128}}, {Settings, {32, 372}}};
    for (const auto& c : cases) {
        // The hover signal is emitted directly, so the result doesn't depend on where the real
        // pointer is.
        emit Entry(c.entry)->sigShowHint(true);
        const QList<LeftBtnHintWidget*> bubbles = v->findChildren<LeftBtnHintWidget*>();
        // Exactly one bubble may exist, so the wait at the end of each round also clears the way
        // for the next entry.
        ASSERT_EQ(bubbles.size(), 1);
        QPointer<LeftBtnHintWidget> bubble = bubbles.first();
        EXPECT_TRUE(bubble->isVisible());
        EXPECT_EQ(bubble->pos(), c.at);
        emit Entry(c.entry)->sigShowHint(false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bubble.isNull(); }, 3000));
    }
}

}  // namespace
