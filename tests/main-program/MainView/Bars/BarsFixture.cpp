/*
 * Reaches into the main window's private bar, download and preview members for the bar tests, and
 * sets page state directly without going through the pages. The fixture's helpers work on view, so
 * a window has to be open before they are called. RequestOrder needs no fixture: it turns the
 * window's request signals into strings in the order they arrive while an action runs.
 */
#include "BarsFixture.h"

#include "DownloadView.h"
#include "NumHintWidget.h"
#include "SharedState.h"
#include "TextHintWidget.h"
#include "widgets/GLayout.h"
#include "widgets/IButton.h"
#include "widgets/TButton.h"
#include "widgets/TitleBar.h"

void BarsFixture::TearDown()
{
    // The flag is a global that outlives the fixture, so a value left true by one test would carry
    // over into the next.
    g_minFlag = false;
    FrameFixture::TearDown();
}

void BarsFixture::Click(int entry) const
{
    Entry(entry)->click();
}

QWidget* BarsFixture::DevInfoBackButton() const
{
    return view->m_devInfoBackButton;
}

void BarsFixture::PressClose() const
{
    emit view->m_windowButtons->sigClose();
}

DownloadView* BarsFixture::Downloads() const
{
    return view->m_downloadView.data();
}

QMargins BarsFixture::GridMargins() const
{
    return view->m_previewGridLayout->contentsMargins();
}

NumHintWidget* BarsFixture::HiddenUnreadBadge(int count) const
{
    // The window is the parent and deletes the badge; the returned pointer is valid only as long
    // as that window.
    auto* badge = new NumHintWidget(view);
    badge->Clear();
    badge->SetNum(count);
    badge->hide();
    view->m_unreadBadge = badge;
    return badge;
}

void BarsFixture::SetMessageFilter(const QString& deviceId, int pageNum) const
{
    view->m_messageFilter = deviceId;
    view->m_messagePageNum = pageNum;
}

void BarsFixture::ShowMyFilePage(int index)
{
    // The stack is built once and later calls only switch its page. Its layout sits on a widget of
    // the fixture, not on the window.
    if (!view->m_myFileStack) {
        view->m_myFileStack = new QStackedLayout(&m_myFilePages);
        for (int i = 0; i < 4; ++i)
            view->m_myFileStack->addWidget(new QWidget);
    }
    view->m_myFileStack->setCurrentIndex(index);
}

void BarsFixture::ShowDevice(int window, int devId) const
{
    YK::Protocol::Device::Info info;
    info.id = devId;
    view->m_previewModel.Place(window, info);
    view->SyncDevicePlacement();
}

TextHintWidget* BarsFixture::PreviewTextHint() const
{
    return view->m_recordMinHint;
}

QStringList RequestOrder(MainView* view, const std::function<void()>& action)
{
    QStringList order;
    // Its destruction on return cuts the connections, so no later signal can write to the dead
    // order list.
    QObject context;
    QObject::connect(view, &MainView::sigGetMessageList, &context,
                     [&](int page) { order << QStringLiteral("list %1").arg(page); });
    QObject::connect(view, &MainView::sigSelectFromId, &context,
                     [&](int id, int page) { order << QStringLiteral("device %1 %2").arg(id).arg(page); });
    QObject::connect(view, &MainView::sigGetMessageIdList, &context, [&] { order << QStringLiteral("ids"); });
    QObject::connect(view, &MainView::sigGetMyPicList, &context, [&] { order << QStringLiteral("pictures"); });
    QObject::connect(view, &MainView::sigGetMyVideoList, &context, [&] { order << QStringLiteral("videos"); });
    QObject::connect(view, &MainView::sigGetCloudDevList, &context,
                     [&](const QString& token, int userId) { order << QStringLiteral("cloud %1 %2").arg(token).arg(userId); });
    QObject::connect(view, &MainView::sigContinuePreview, &context, [&] { order << QStringLiteral("continue"); });
    QObject::connect(view, &MainView::sigPausePreview, &context, [&] { order << QStringLiteral("pause"); });
    action();
    return order;
}
