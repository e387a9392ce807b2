// The message centre page: the stored alarm messages 40 to a page with a device filter, and the
// alarm picture viewer over them, fetched once into the shared picture cache.
#include "MainView.h"

#include "AlarmPicFiles.h"
#include "AlarmPicShowView.h"
#include "AlarmSound.h"
#include "DesktopSeams.h"
#include "DevListWidget.h"
#include "IdSelectMenu.h"
#include "MainViewLog.h"
#include "MessageListWidget.h"
#include "NicknameMap.h"
#include "NumHintWidget.h"
#include "PushSystem.h"
#include "SaveFileSystem.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/SItem.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"

#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QStackedLayout>


namespace {

constexpr int kColumnWidth = 189;

QYkWidget::Text* MakeText(const QString& text, int px, const char* color, QWidget* parent = nullptr)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetFontSize(px);
    label->SetColor(QColor(color));
    return label;
}

QString AlarmTitleOf(int type)
{
    switch (type) {
    case 2:
        return MainView::tr("移动侦测报警");
    case 3:
        return MainView::tr("人体感应报警");
    case 8:
        return MainView::tr("人形检测报警");
    case 13:
        return MainView::tr("哭声侦测报警");
    case 70:
        return MainView::tr("密码修改报警");
    default:
        return MainView::tr("其他消息类型");
    }
}

// Device and alarm ID are compared together, the same pair that names the cache file in
// AlarmCacheFile.
bool SameMessage(const SqlSystem::Message& a, const SqlSystem::Message& b)
{
    return a.deviceID == b.deviceID && a.alarmID == b.alarmID;
}

// The row of the list's current message: same device, same alarm time; -1 when it left the page.
int RowOfListed(const QList<SqlSystem::Message>& rows, const SqlSystem::Message& current)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).deviceID == current.deviceID && rows.at(i).alarmTimeIms == current.alarmTimeIms)
            return i;
    return -1;
}

}  // namespace

// The order matters. The two Build calls create the list, the buttons and the texts that the
// connections below use, and the first requests come last, since a signal emitted before it is
// connected is lost. The left stack, the device tree, the push system and the user ID must be set
// before this runs.
void MainView::InitMessageListPage()
{
    m_alarmCachePath = AlarmPicFiles::CacheFolder();
    m_sqlSystem = std::make_unique<SqlSystem>(m_userId);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("messageListPage"));
    auto* column = new QYkWidget::VBLayout(page);
    column->addItem(new QYkWidget::VSItem(16));
    column->addWidget(MakeText(tr("报警图片"), 16, "#0080ff", page), 0, Qt::AlignHCenter);
    column->addItem(new QYkWidget::VSItem(22));
    auto* header = new QYkWidget::HBLayout;
    header->addItem(new QYkWidget::SItem(16, 16));
    header->addWidget(MakeText(tr("消息列表"), 14, "#0080FF", page));
    header->addItem(new QYkWidget::FSItem);
    m_messageFilterButton = new QYkWidget::IButton(QStringLiteral(":/UI/btn_screen 拷贝 3.png"), page);
    header->addWidget(m_messageFilterButton);
    header->addItem(new QYkWidget::SItem(16, 16));
    column->addLayout(header);
    column->addItem(new QYkWidget::VSItem(12));
    column->addWidget(BuildMessageColumn(), 1);
    column->addWidget(BuildMessagePageBar());
    // IsMessagePageShown compares the stack's index with MessageListPage, so the page has to be
    // added at exactly that position.
    m_leftStack->addWidget(page);

    // Created before BuildPushPopups connects OnAlarmArrive, which uses the badge without a null
    // check.
    m_unreadBadge = new NumHintWidget(this);
    m_unreadBadge->hide();

    BuildPushPopups();

    // Requests to the message store are queued signals and its answers come back the same way, so
    // no slot here waits for a query. An answer therefore arrives after the code that asked for it
    // has returned, and must not be expected on the next line.
    connect(this, &MainView::sigGetMessageList, m_sqlSystem.get(), &SqlSystem::GetMessageList, Qt::QueuedConnection);
    connect(this, &MainView::sigSelectFromId, m_sqlSystem.get(), &SqlSystem::SelectFromId, Qt::QueuedConnection);
    connect(this, &MainView::sigGetMessageIdList, m_sqlSystem.get(), &SqlSystem::GetMessageIdList,
            Qt::QueuedConnection);
    connect(this, &MainView::sigInsertMessage, m_sqlSystem.get(), &SqlSystem::InsertMessage, Qt::QueuedConnection);
    connect(this, &MainView::sigGetAlarmPic, m_pushSystem.get(), &PushSystem::GetAlarmPic, Qt::QueuedConnection);
    connect(this, &MainView::sigSubscribe, m_pushSystem.get(), &PushSystem::Subscribe, Qt::QueuedConnection);
    connect(m_messageListWidget, &MessageListWidget::sigChangeCheckState, m_sqlSystem.get(), &SqlSystem::UpDataList,
            Qt::QueuedConnection);
    connect(m_sqlSystem.get(), &SqlSystem::sigGetMessageListFinsih, this, &MainView::OnMessageListFinished,
            Qt::QueuedConnection);
    connect(m_sqlSystem.get(), &SqlSystem::sigSqlChange, this, &MainView::OnMessageSqlChanged, Qt::QueuedConnection);
    connect(m_sqlSystem.get(), &SqlSystem::sigGetMessageIdList, this, &MainView::OnMessageIdList,
            Qt::QueuedConnection);
    connect(m_sqlSystem.get(), &SqlSystem::sigDelLocalFile, this, &MainView::OnDelLocalFile, Qt::QueuedConnection);
    connect(m_pushSystem.get(), &PushSystem::sigGetAlarmPicFinish, this, &MainView::OnAlarmPicFinished,
            Qt::QueuedConnection);
    connect(m_messagePrevButton, &QYkWidget::IButton::clicked, this, &MainView::OnMessagePrevPage);
    connect(m_messageNextButton, &QYkWidget::IButton::clicked, this, &MainView::OnMessageNextPage);
    connect(m_messageFilterButton, &QYkWidget::IButton::clicked, this, &MainView::ShowMessageDeviceMenu);
    // Sender and receiver live in the same thread, so this is a direct call: wherever
    // sigShowAlarmPic is emitted below, ShowAlarmPic has finished before the next statement.
    connect(m_messageListWidget, &MessageListWidget::sigShowAlarmPic, this, &MainView::ShowAlarmPic);
    connect(m_devTree, &DevListWidget::sigAlarmMessage, this,
            [this](YK::Protocol::Device::Info& devInfo, int) { OpenAlarmMessageView(devInfo); });

    // The first page and the device IDs for the filter menu are loaded at once, so both can be
    // ready before the page is first opened.
    emit sigGetMessageList(m_messagePageNum);
    emit sigGetMessageIdList();
    // Without an account there is nothing to subscribe to; asking would only be refused.
    if (!m_noAccount)
        emit sigSubscribe(m_accessToken, m_userId);
}

QWidget* MainView::BuildMessageColumn()
{
    auto* holder = new QWidget;
    // Index 0 is the list and index 1 the notice for an empty result, fixed by the order of the
    // addWidget calls; OnMessageListFinished switches by these numbers.
    m_messageColumnStack = new QStackedLayout(holder);

    auto* listPanel = new QYkWidget::Widget;
    listPanel->setFixedWidth(kColumnWidth);
    listPanel->SetBackgroundColor(QStringLiteral("#ffffff"));
    auto* topLine = new QYkWidget::Widget(listPanel);
    topLine->setFixedHeight(1);
    topLine->SetBackgroundColor(QStringLiteral("#e6e6e6"));
    auto* bottomLine = new QYkWidget::Widget(listPanel);
    bottomLine->setFixedHeight(1);
    bottomLine->SetBackgroundColor(QStringLiteral("#e6e6e6"));
    m_messageListWidget = new MessageListWidget(listPanel);
    m_messageListWidget->setFixedWidth(kColumnWidth);
    auto* list = new QYkWidget::VBLayout(listPanel);
    list->setContentsMargins(0, 0, 0, 1);
    list->addWidget(topLine);
    list->addItem(new QYkWidget::VSItem(1));
    list->addWidget(m_messageListWidget, 1);
    list->addWidget(bottomLine);
    m_messageColumnStack->addWidget(listPanel);

    auto* empty = new QWidget;
    auto* picture = new QLabel(empty);
    picture->setFixedSize(100, 67);
    picture->setPixmap(QPixmap(QStringLiteral(":/UI/news_img_null.png")));
    m_messageEmptyText = MakeText(tr("暂无消息!"), 14, "#666666", empty);
    auto* notice = new QYkWidget::VBLayout(empty);
    notice->addItem(new QYkWidget::VSItem(152));
    notice->addWidget(picture, 0, Qt::AlignHCenter);
    notice->addWidget(m_messageEmptyText, 0, Qt::AlignHCenter);
    notice->addStretch(1);
    m_messageColumnStack->addWidget(empty);
    m_messageColumnStack->setCurrentIndex(0);
    return holder;
}

QWidget* MainView::BuildMessagePageBar()
{
    m_messagePageBar = new QYkWidget::Widget;
    m_messagePageBar->setFixedHeight(34);
    m_messagePageBar->SetBackgroundColor(QStringLiteral("#f7f7f7"));
    m_messagePrevButton = new QYkWidget::IButton(QStringLiteral(":/UI/previewing_btn_previous.png"), m_messagePageBar);
    // Paging starts on the first page, so there is nothing before it.
    m_messagePrevButton->SetDisabled(true, false);
    m_messageNextButton = new QYkWidget::IButton(QStringLiteral(":/UI/previewing_btn_nextpage.png"), m_messagePageBar);
    // The numbers 1 and 9 are placeholders; the bar stays hidden until OnMessageListFinished has
    // put in the real ones.
    m_messagePageText = MakeText(tr("第%1页/共%2页").arg(1).arg(9), 12, "#4C84FF", m_messagePageBar);
    auto* row = new QYkWidget::HBLayout;
    row->addItem(new QYkWidget::HSItem(16));
    row->addWidget(m_messagePrevButton, 0, Qt::AlignVCenter);
    row->addItem(new QYkWidget::FSItem);
    row->addWidget(m_messagePageText, 0, Qt::AlignVCenter);
    row->addItem(new QYkWidget::FSItem);
    row->addWidget(m_messageNextButton, 0, Qt::AlignVCenter);
    row->addItem(new QYkWidget::HSItem(16));
    // The right and bottom borders.
    auto* right = new QYkWidget::Widget(m_messagePageBar);
    right->setFixedWidth(1);
    right->SetBackgroundColor(QStringLiteral("#e6e6e6"));
    auto* bottom = new QYkWidget::Widget(m_messagePageBar);
    bottom->setFixedHeight(1);
    bottom->SetBackgroundColor(QStringLiteral("#e6e6e6"));
    auto* inner = new QYkWidget::VBLayout;
    inner->addLayout(row, 1);
    inner->addWidget(bottom);
    auto* outer = new QYkWidget::HBLayout(m_messagePageBar);
    outer->addLayout(inner, 1);
    outer->addWidget(right);
    m_messagePageBar->hide();
    return m_messagePageBar;
}

bool MainView::IsMessagePageShown() const
{
    return m_leftStack->currentIndex() == MessageListPage;
}

// Loads the current page number again under the current filter. The filter is a device ID as text,
// and an empty one means all devices, so every reload that should keep the user's choice goes
// through here.
void MainView::RequestMessageList()
{
    if (m_messageFilter.isEmpty())
        emit sigGetMessageList(m_messagePageNum);
    else
        emit sigSelectFromId(m_messageFilter.toInt(), m_messagePageNum);
}

void MainView::SetMessagePageText()
{
    m_messagePageText->SetText(tr("第%1页/共%2页").arg(m_messagePageNum).arg(m_messagePageSum));
}

void MainView::UpdateMessagePageButtons()
{
    // On page 1 of 3 only the next button is enabled; with one page or none both are off.
    const bool prevEnabled = m_messagePageNum > 1;
    const bool nextEnabled = m_messagePageNum < m_messagePageSum;
    // A button is touched only when its state really changes.
    if (m_messagePrevButton->isEnabled() != prevEnabled)
        m_messagePrevButton->SetDisabled(!prevEnabled, true);
    if (m_messageNextButton->isEnabled() != nextEnabled)
        m_messageNextButton->SetDisabled(!nextEnabled, true);
}

void MainView::OnMessageListFinished(QList<SqlSystem::Message>& list, int sum)
{
    // Rounds up, so a partly filled page counts. At 40 to a page, 40 messages give 79 / 40 = 1
    // page, 41 give 80 / 40 = 2, and none give 0, which also hides the bar.
    m_messagePageSum = (sum + SqlSystem::kPageSize - 1) / SqlSystem::kPageSize;
    m_messagePageBar->setVisible(m_messagePageSum > 1);
    SetMessagePageText();
    UpdateMessagePageButtons();
    // These rows are what messageList() returns to the picture viewer, so row indexes there always
    // mean a position on this page, not in the whole store.
    setMessageList(list);
    if (list.isEmpty()) {
        // User ID 0 means nobody is logged in, so the notice asks for a login instead of reporting
        // an empty list.
        m_messageEmptyText->SetText(m_userId == 0 ? tr("该功能需要登录帐号!") : tr("暂无消息!"));
        m_messageColumnStack->setCurrentIndex(1);
    } else {
        m_messageColumnStack->setCurrentIndex(0);
    }
    // While another page is in front only the kept rows change; the list widget is left alone.
    if (IsMessagePageShown())
        m_messageListWidget->SetMessageList(list);
}

// The order is kept, because the filter menu answers with a position in this list.
void MainView::OnMessageIdList(QList<QString>& idList)
{
    m_messageIdList = idList;
}

// A change in the store reloads the page the user is on, with the same filter. The device IDs are
// read again only while the page is visible.
void MainView::OnMessageSqlChanged()
{
    if (IsMessagePageShown())
        emit sigGetMessageIdList();
    RequestMessageList();
}

// Text and buttons change at once, before the rows arrive. OnMessageListFinished then sets them
// again from the fresh total, which may have changed in the meantime.
void MainView::OnMessagePrevPage()
{
    if (m_messagePageNum <= 1)
        return;
    // Going back always leaves at least one later page, so next can be enabled without looking at
    // the total.
    m_messageNextButton->SetDisabled(false, true);
    --m_messagePageNum;
    if (m_messagePageNum == 1)
        m_messagePrevButton->SetDisabled(true, true);
    SetMessagePageText();
    RequestMessageList();
    m_messageListWidget->ScrollToTop();
}

void MainView::OnMessageNextPage()
{
    // Also covers a total of 0, where there is no page to go to.
    if (m_messagePageNum >= m_messagePageSum)
        return;
    m_messagePrevButton->SetDisabled(false, true);
    ++m_messagePageNum;
    // From page 2 of 3 the step reaches 3, the last page, and next goes off until the user goes
    // back or the total grows.
    if (m_messagePageNum == m_messagePageSum)
        m_messageNextButton->SetDisabled(true, true);
    SetMessagePageText();
    RequestMessageList();
    m_messageListWidget->ScrollToTop();
}

void MainView::ShowMessageDeviceMenu()
{
    // With no device in the store there is nothing to filter by, so no menu opens.
    if (m_messageIdList.isEmpty())
        return;
    // OnMessageDeviceSelected asks for m_messagePageNum, so the reset here makes any choice start
    // at its first page; the old number could lie beyond the end of a shorter result.
    m_messagePageNum = 1;
    if (m_messageIdMenu)
        m_messageIdMenu->close();
    auto* menu = new IdSelectMenu(QStringList(m_messageIdList), this);
    m_messageIdMenu = menu;
    menu->move(122, 144);
    menu->raise();
    menu->show();
    // A mouse press reported by the main window closes the menu without a choice.
    connect(this, &QYkWidget::Window::sigMousePress, menu, &QWidget::close);
    connect(menu, &IdSelectMenu::sigSelectId, this, &MainView::OnMessageDeviceSelected);
}

// The index one past the last ID stands for all devices. With three IDs, 0 to 2 set a filter and 3
// clears it; any other value loads nothing.
void MainView::OnMessageDeviceSelected(int index)
{
    if (index == m_messageIdList.size()) {
        emit sigGetMessageList(m_messagePageNum);
        m_messageFilter.clear();
    } else if (index >= 0 && index < m_messageIdList.size()) {
        m_messageFilter = m_messageIdList.at(index);
        emit sigSelectFromId(m_messageFilter.toInt(), m_messagePageNum);
    }
    m_messageListWidget->ScrollToTop();
}

QString MainView::AlarmCacheFile(const SqlSystem::Message& msg) const
{
    return AlarmPicFiles::CacheFile(m_alarmCachePath, msg.deviceID, msg.alarmID);
}

// Shows the picture of one row of the loaded page; an index outside it is ignored. The list, the
// pop-ups and the viewer's previous and next buttons all come here through sigShowAlarmPic.
void MainView::ShowAlarmPic(int index)
{
    const QList<SqlSystem::Message> rows = messageList();
    if (index < 0 || index >= rows.size())
        return;
    m_curAlarmIndex = index;
    // A copy, so a list reload while the viewer is open does not change which message its picture,
    // its save button and a late answer refer to.
    m_curAlarmMsg = rows.at(index);
    QString nickname;
    const bool named = FindNickname(m_curAlarmMsg.deviceID, &nickname);
    const QString title = AlarmTitleOf(m_curAlarmMsg.type) +
                          (named ? QStringLiteral(" (%1)").arg(nickname)
                                 : QStringLiteral(" (ID:%1)").arg(m_curAlarmMsg.deviceID));
    // An open viewer is reused with new picture and text; its connections are already made, and
    // making them again would run each slot twice. A viewer that was closed is replaced by a new
    // one below.
    if (m_alarmPicView && m_alarmPicView->isVisible()) {
        ShowCurrentAlarmPicture(true);
        m_alarmPicView->SetInfoText(m_curAlarmMsg.time, title);
        m_alarmPicView->raise();
        return;
    }
    m_alarmPicView = QSharedPointer<AlarmPicShowView>::create(m_curAlarmMsg.time, title, nullptr);
    AlarmPicShowView* viewer = m_alarmPicView.data();
    viewer->ShowDelBtn(false);
    // The viewer has no parent and is placed in screen coordinates, so the centred offset is
    // mapped from the window. A window of 1200 x 800 and a viewer of 800 x 600 give (200, 100)
    // inside the window.
    viewer->move(mapToGlobal(QPoint((width() - viewer->width()) / 2, (height() - viewer->height()) / 2)));
    viewer->show();
    viewer->raise();
    ShowCurrentAlarmPicture(false);
    connect(viewer, &AlarmPicShowView::sigDownloadPic, this, &MainView::SaveAlarmPicAs);
    connect(viewer, &AlarmPicShowView::sigShowPrePic, this, &MainView::ShowPrevAlarmPic);
    connect(viewer, &AlarmPicShowView::sigShowNextPic, this, &MainView::ShowNextAlarmPic);
    connect(viewer, &AlarmPicShowView::sigAlarmPicViewclosed, m_messageListWidget,
            &MessageListWidget::AlarmPicViewclosed);
    connect(this, &QYkWidget::Window::closed, viewer, &QWidget::close);
    // The other connections end with each viewer, but the file system object and this window stay.
    // The flag makes this one only once; otherwise every new viewer would add another hint per
    // save. The lambda looks up the viewer at the time of the answer.
    if (!m_alarmSaveHintConnected) {
        m_alarmSaveHintConnected = true;
        connect(m_saveFileSystem.get(), &SaveFileSystem::sigSaveImageFinish, this, [this](bool isSuc) {
            if (m_alarmPicView && m_alarmPicView->isVisible())
                m_alarmPicView->ShowSaveHint(isSuc);
        });
    }
}

// A cached picture is shown at once. Otherwise it is requested, one at a time: if a request is
// already running this returns, and OnAlarmPicFinished comes back for the message then current.
void MainView::ShowCurrentAlarmPicture(bool viewerWasOpen)
{
    const QString file = AlarmCacheFile(m_curAlarmMsg);
    if (QFile::exists(file)) {
        m_alarmPicView->SetPicPath(file);
        return;
    }
    if (m_isGettingAlarmPic)
        return;
    m_isGettingAlarmPic = true;
    // Kept apart from m_curAlarmMsg, which may change before the answer arrives; the answer is
    // filed under this message.
    m_requestedAlarmMsg = m_curAlarmMsg;
    if (viewerWasOpen)
        qDebug() << "sigGetAlarmPic start";
    // Each StartGet is ended by a StopGet in OnAlarmPicFinished.
    m_alarmPicView->StartGet();
    // A device outside the list is asked with the maker's default account.
    std::string username = "admin";
    std::string password;
    const auto device = m_devIdMap.constFind(m_curAlarmMsg.deviceID);
    if (device != m_devIdMap.constEnd()) {
        username = device->userName;
        password = device->password;
    }
    emit sigGetAlarmPic(m_curAlarmMsg, username, password);
}

void MainView::OnAlarmPicFinished(bool isSuc, YK::Protocol::Device::Alarm::Pic pic)
{
    qDebug() << "PushSystem::sigGetAlarmPicFinish" << isSuc;
    // Cleared before any return. Left set, it would block every later request, including the one
    // at the end of this method.
    m_isGettingAlarmPic = false;
    if (!m_alarmPicView)
        return;
    if (!isSuc) {
        m_alarmPicView->StopGet(false);
        qDebug() << "get pic  failed";
        return;
    }
    const QString file = AlarmCacheFile(m_requestedAlarmMsg);
    if (!AlarmPicFiles::WriteCacheFile(file, pic.data)) {
        qWarning() << "alarm picture cache not writable";
        m_alarmPicView->StopGet(false);
        return;
    }
    // The message is marked only once its picture has arrived and been written to the cache; the
    // failures above leave its state as it was.
    emit m_messageListWidget->sigChangeCheckState(m_requestedAlarmMsg.time, true, m_requestedAlarmMsg.deviceID);
    if (SameMessage(m_requestedAlarmMsg, m_curAlarmMsg)) {
        m_alarmPicView->SetPicPath(file);
        m_alarmPicView->StopGet(true);
        return;
    }
    // The user moved on while the picture travelled: it is not shown under the new header.
    const QString currentFile = AlarmCacheFile(m_curAlarmMsg);
    // Say A was requested and the user went on to B. A is now in the cache; if B is there too, B
    // is shown, and if not, the call below requests B.
    if (QFile::exists(currentFile)) {
        m_alarmPicView->SetPicPath(currentFile);
        m_alarmPicView->StopGet(true);
        return;
    }
    ShowCurrentAlarmPicture(true);
}

void MainView::ShowPrevAlarmPic()
{
    if (!m_alarmPicView)
        return;
    // A step back means there will be a next picture, so that button is enabled again.
    m_alarmPicView->SetNextEnabled(true);
    const QList<SqlSystem::Message> rows = messageList();
    // The position is searched anew from the list's current message, because rows can shift while
    // the viewer is open: if a new alarm moves the message from row 3 to row 4, the previous one
    // is row 3. If the message has left the page, nothing happens.
    const int at = RowOfListed(rows, m_messageListWidget->GetCurrentMessage());
    if (at < 0)
        return;
    // Stepping stays within the loaded page; its first row gives the hint and does not turn the
    // page.
    if (at == 0) {
        m_alarmPicView->ShowNoMoreHint();
        return;
    }
    // The viewer changes first, then the list's selection follows, so the next step starts from
    // the row now shown.
    emit m_messageListWidget->sigShowAlarmPic(at - 1);
    m_messageListWidget->SetCurrentMessage(rows.at(at - 1));
}

void MainView::ShowNextAlarmPic()
{
    if (!m_alarmPicView)
        return;
    m_alarmPicView->SetPreEnabled(true);
    const QList<SqlSystem::Message> rows = messageList();
    const int at = RowOfListed(rows, m_messageListWidget->GetCurrentMessage());
    if (at < 0)
        return;
    // On a full page of 40 rows, row 39 is the last and gives the hint.
    if (at == rows.size() - 1) {
        m_alarmPicView->ShowNoMoreHint();
        return;
    }
    emit m_messageListWidget->sigShowAlarmPic(at + 1);
    m_messageListWidget->SetCurrentMessage(rows.at(at + 1));
}

void MainView::SaveAlarmPicAs()
{
    // While a picture is being fetched, the current message may have no cache file to save from.
    if (m_isGettingAlarmPic)
        return;
    const QString name = DesktopSeams::ChooseSaveFile(nullptr, tr("另存为"), AlarmPicFiles::ProposedSaveName(),
                                                      tr("JPG文件(*.jpg)"));
    // An empty name means the user cancelled the dialog.
    if (name.isEmpty())
        return;
    // The image is read back from the cache file of the message now shown, not taken from the
    // viewer.
    emit sigSavePic(QImage(AlarmCacheFile(m_curAlarmMsg)), name);
}

void MainView::OnDelLocalFile(int deviceID, qulonglong alarmID)
{
    // The name is the cache's own digest, so only a picture this program cached is removed.
    const QString file = AlarmPicFiles::CacheFile(m_alarmCachePath, deviceID, alarmID);
    // A message whose picture was never fetched has no file, which is a normal case here.
    if (QFile::exists(file))
        QFile::remove(file);
}
