// The download manager window: its rows, the count of unfinished downloads and its pages.
#include "DownloadView.h"

#include "CustomWidgetFixture.h"
#include "DownloadProgressBar.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TitleBar.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>

#include <memory>

// Gives each test a shown DownloadView and a spy that records its cancel signals from the start.
// The helpers look up child widgets by object name, so renaming one in the window makes findChild
// return null here.
class DownloadViewTest : public CustomWidgetTest::SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        view = std::make_unique<DownloadView>(nullptr);
        view->show();
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, which
        // then resets a spy that is still null.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        cancels = std::make_unique<QSignalSpy>(view.get(), &DownloadView::sigCancelDownload);
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp: the spy, the view it watches, then whatever the
        // base fixture set up.
        cancels.reset();
        view.reset();
        SettingsFixture::TearDown();
    }

    QWidget* List() const { return view->findChild<QWidget*>(QStringLiteral("downloadList")); }
    QYkWidget::TButton* ClearButton() const { return view->findChild<QYkWidget::TButton*>(QStringLiteral("clearButton")); }
    // Needs both halves: the text visible and the list not, so a window showing both pages or
    // neither gives false. isVisible() also depends on the parents, so a hidden window gives false
    // too.
    bool EmptyPageShown() const
    {
        const QWidget* text = view->findChild<QWidget*>(QStringLiteral("emptyText"));
        return text && text->isVisible() && !List()->isVisible();
    }
    // The rows in the list's order, top first.
    QList<DownloadProgressBar*> Rows() const
    {
        QList<DownloadProgressBar*> rows;
        QLayout* layout = List()->layout();
        // A layout item without a widget gives null here, and qobject_cast turns null or a widget
        // of another class into null, so only real rows are collected.
        for (int i = 0; i < layout->count(); ++i)
            if (auto* row = qobject_cast<DownloadProgressBar*>(layout->itemAt(i)->widget()))
                rows.append(row);
        return rows;
    }
    QList<int> CancelledIds() const
    {
        QList<int> ids;
        // Each recorded emission is a list of arguments. The id is the first, and the ids keep the
        // order in which they were emitted.
        for (const QList<QVariant>& args : *cancels)
            ids.append(args.at(0).toInt());
        return ids;
    }

    std::unique_ptr<DownloadView> view;
    std::unique_ptr<QSignalSpy> cancels;
};

TEST_F(DownloadViewTest, NewWindowShowsTheEmptyPageWithClearingDisabled)
{
    EXPECT_EQ(view->size(), QSize(720, 537));
    EXPECT_EQ(view->downloadNum(), 0);
    EXPECT_TRUE(EmptyPageShown());
    EXPECT_FALSE(ClearButton()->isEnabled());
    // Clearing with no rows must emit no cancel and must not move the count from 0.
    view->ClearAll();
    EXPECT_TRUE(cancels->isEmpty());
    EXPECT_EQ(view->downloadNum(), 0);
}

TEST_F(DownloadViewTest, RowsStackNewestFirstAndSetTheListHeight)
{
    QSignalSpy changes(view.get(), &DownloadView::downloadNumChanged);
    view->AddDownload(1, QStringLiteral("a.mp4"));
    view->AddDownload(2, QStringLiteral("b.mp4"));
    view->AddDownload(3, QStringLiteral("c.mp4"));
    EXPECT_EQ(view->downloadNum(), 3);
    EXPECT_EQ(changes.size(), 3);
    // Each row adds 82 pixels and the list adds 18 once, so three rows give 264.
    EXPECT_EQ(List()->height(), 3 * 82 + 18);
    EXPECT_FALSE(EmptyPageShown());
    EXPECT_TRUE(ClearButton()->isEnabled());
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3);
    // The row added last is at the front, so c.mp4 comes first and a.mp4 last.
    EXPECT_EQ(rows.front()->findChild<QYkWidget::Text*>(QStringLiteral("nameText"))->GetText(), QStringLiteral("c.mp4"));
    EXPECT_EQ(rows.back()->findChild<QYkWidget::Text*>(QStringLiteral("nameText"))->GetText(), QStringLiteral("a.mp4"));

    view->RemoveDownload(2);
    // Two rows are left: 2 * 82 + 18 = 182.
    EXPECT_EQ(List()->height(), 182);
    // Removing a row is no cancel and leaves the count alone.
    EXPECT_EQ(view->downloadNum(), 3);
    EXPECT_TRUE(cancels->isEmpty());
    // No row has the id 42, so the call changes nothing.
    view->RemoveDownload(42);
    EXPECT_EQ(List()->height(), 182);
}

TEST_F(DownloadViewTest, ClearAllCancelsEveryRowSmallestIdLast)
{
    // The ids are added out of order so that neither the order of adding (4, 9, 2, 7) nor its
    // reverse equals the expected 9, 7, 4, 2.
    for (int id : {4, 9, 2, 7})
        view->AddDownload(id, QStringLiteral("%1.mp4").arg(id));
    // Row 9 is finished, which lowers the count from 4 to 3 before the spy on changes is made. It
    // must still appear among the cancelled ids.
    view->DownloadProgress(5, 5, 9);
    QSignalSpy changes(view.get(), &DownloadView::downloadNumChanged);
    ClearButton()->click();
    EXPECT_EQ(CancelledIds(), (QList<int>{9, 7, 4, 2}));
    EXPECT_EQ(view->downloadNum(), 0);
    // The count drops from 3 to 0 with one signal for the whole clearing, not one for each row.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(List()->height(), 0);
    EXPECT_TRUE(EmptyPageShown());
    EXPECT_FALSE(ClearButton()->isEnabled());
    // A deferred deletion normally waits for the event loop. Delivering those events here lets the
    // next line check that no row is left as a child of the view.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view->findChildren<DownloadProgressBar*>().isEmpty());
}

TEST_F(DownloadViewTest, CancellingAFinishedRowKeepsTheCountAnUnfinishedOneLowersIt)
{
    view->AddDownload(1, QStringLiteral("done.mp4"));
    view->AddDownload(2, QStringLiteral("running.mp4"));
    // Equal sizes finish row 1 and take the count from 2 to 1, while 1000 of 6000 leaves row 2
    // unfinished.
    view->DownloadProgress(6000, 6000, 1);
    view->DownloadProgress(1000, 6000, 2);
    ASSERT_EQ(view->downloadNum(), 1);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2);
    // Newest first, so the back is id 1 and the front id 2.
    DownloadProgressBar* done = rows.back();
    DownloadProgressBar* running = rows.front();

    // Emitted straight from the finished row. The view passes the cancel on and drops the row, but
    // the count stays at 1 because finishing had already lowered it.
    emit done->sigCancelDownload(1);
    EXPECT_EQ(view->downloadNum(), 1);
    EXPECT_EQ(List()->height(), 82 + 18);
    // This row is unfinished, so its cancel lowers the count to 0. It was also the last row, which
    // brings the empty page back.
    running->findChild<QAbstractButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_EQ(view->downloadNum(), 0);
    EXPECT_EQ(CancelledIds(), (QList<int>{1, 2}));
    EXPECT_TRUE(EmptyPageShown());
    EXPECT_FALSE(ClearButton()->isEnabled());
}

TEST_F(DownloadViewTest, RepeatedEqualSizeReportsLowerTheCountOnce)
{
    view->AddDownload(1, QStringLiteral("disk.mp4"));
    view->AddDownload(2, QStringLiteral("card.mp4"));
    // A cloud-disk download: its last chunk reports the total, then the worker the size again.
    view->DownloadProgress(100, 300, 1);
    // The first report of 300 of 300 lowers the count from 2 to 1. The repeat must find the row
    // already finished, or the count would reach 0 while card.mp4 is still loading.
    view->DownloadProgress(300, 300, 1);
    view->DownloadProgress(300, 300, 1);
    EXPECT_EQ(view->downloadNum(), 1);
    view->DownloadProgress(6000, 6000, 2);
    EXPECT_EQ(view->downloadNum(), 0);
    // Rows remain: the list stays with its clear button.
    EXPECT_FALSE(EmptyPageShown());
    EXPECT_TRUE(ClearButton()->isEnabled());
    // Equal sizes would finish a download, but no row has the id 77, so the count must not fall
    // below 0.
    view->DownloadProgress(1, 1, 77);
    EXPECT_EQ(view->downloadNum(), 0);
}

TEST_F(DownloadViewTest, RowRequestsAreReEmitted)
{
    view->AddDownload(5, QStringLiteral("clip.mp4"));
    // A spy cannot keep a QString& argument.
    QStringList opens;
    QObject::connect(view.get(), &DownloadView::sigOpenFile, [&opens](QString& name) { opens.append(name); });
    QSignalSpy removals(view.get(), &DownloadView::sigDelFile);
    // Finishes the download first, so both buttons are clicked on a completed row.
    view->DownloadProgress(10, 10, 5);
    DownloadProgressBar* row = Rows().front();
    row->findChild<QAbstractButton*>(QStringLiteral("folderButton"))->click();
    row->findChild<QAbstractButton*>(QStringLiteral("deleteButton"))->click();
    ASSERT_EQ(opens.size(), 1);
    // The open request carries the file name, whereas the delete request below carries the id.
    EXPECT_EQ(opens.front(), QStringLiteral("clip.mp4"));
    ASSERT_EQ(removals.size(), 1);
    EXPECT_EQ(removals.front().at(0).toInt(), 5);
}

TEST_F(DownloadViewTest, TitleBarCloseOnlyHidesAndOtherClosingSaysClosed)
{
    QSignalSpy hided(view.get(), &DownloadView::hided);
    QSignalSpy closed(view.get(), &DownloadView::closed);
    // The title bar's signal hides the window and emits only hided. The close() further down emits
    // only closed, so a listener can tell the two apart.
    emit view->findChild<QYkWidget::TitleBar*>()->sigClose();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(hided.size(), 1);
    EXPECT_TRUE(closed.isEmpty());
    view->show();
    view->close();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(hided.size(), 1);
}

class DownloadViewEnglish : public CustomWidgetTest::EnglishFixture {};

TEST_F(DownloadViewEnglish, EveryFixedTextIsTranslated)
{
    // Built inside the test body, so its texts are set after the fixture's SetUp has run.
    DownloadView view(nullptr);
    view.AddDownload(1, QStringLiteral("a.mp4"));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Download Manager"));
    for (const QString& text : CustomWidgetTest::VisibleTexts(view))
        EXPECT_FALSE(CustomWidgetTest::HasHan(text)) << text.toStdString();
    // The check is made twice because the two pages take turns: first the list with a row in it,
    // then the empty page that clearing brings up.
    view.ClearAll();
    for (const QString& text : CustomWidgetTest::VisibleTexts(view))
        EXPECT_FALSE(CustomWidgetTest::HasHan(text)) << text.toStdString();
}
