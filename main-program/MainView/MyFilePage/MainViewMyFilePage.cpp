// The saved-files page: the pictures and recordings this program saved, in two thumbnail lists,
// with the picture viewer, the local player and a file menu.
#include "MainView.h"

#include "AlarmPicShowView.h"
#include "DelPicHintView.h"
#include "DesktopSeams.h"
#include "FileMenu.h"
#include "Mp4DisplayWidget.h"
#include "Mp4SpliterSystem.h"
#include "MyPicList.h"
#include "MyVideoList.h"
#include "SaveFileSystem.h"
#include "SavePaths.h"
#include "SwitchTButton.h"
#include "widgets/Image.h"
#include "widgets/Text.h"
#include "widgets/Widget.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The values are the positions of the widgets in m_myFileStack, so they must match the order of
// the addWidget calls. Tab 0 or 1 is also the number of its list page, and adding 2 gives its
// empty page.
enum FilePage { kPicListPage = 0, kVideoListPage = 1, kNoPicPage = 2, kNoVideoPage = 3 };

const char* const kTimeFormat = "yyyy-MM-dd hh:mm:ss";

// Regular files only, newest first, ties by name; the pattern ignores letter case.
QList<QFileInfo> ScanFolder(const QString& url, const QString& pattern)
{
    const QDir dir(QUrl(url).toLocalFile());
    // A folder that does not exist counts as one without files, so the callers show the empty page
    // for it.
    if (!dir.exists())
        return {};
    QList<QFileInfo> files = dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden, QDir::NoSort);
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (a.lastModified() != b.lastModified())
            return a.lastModified() > b.lastModified();
        return a.fileName() < b.fileName();
    });
    return files;
}

// Falls back to the modification time where the file system reports no creation time, the same
// rule the tiles use for their band.
QString CreationText(const QFileInfo& info)
{
    const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    return created.toString(QLatin1String(kTimeFormat));
}

// Returned without a parent; the stacked layout it is added to takes it over.
QWidget* EmptyFilePage(const QString& image, const QString& text)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(152);
    auto* picture = new QYkWidget::Image;
    picture->SetImage(image);
    picture->setFixedSize(85, 46);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto* label = new QYkWidget::Text(text);
    label->SetFontSize(14);
    label->SetColor(QColor(QStringLiteral("#5E5E5E")));
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

// Finds a file again after a rescan may have moved its row. Paths must match exactly; -1 means the
// file is no longer listed.
int IndexOfPath(const QList<QFileInfo>& list, const QString& path)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).filePath() == path)
            return i;
    return -1;
}

}  // namespace

QString RecordingDurationText(unsigned seconds)
{
    // The reader's marker for an unknown length is shown as 00:00. Minutes are not split into
    // hours: 75 gives 01:15 and 3725 gives 62:05.
    if (seconds == Mp4SpliterSystem::kNoDuration)
        seconds = 0;
    return QString::asprintf("%02u:%02u", seconds / 60, seconds % 60);
}

// Builds the page once and wires it up. m_leftStack and m_saveFileSystem must exist before this
// runs, because the page is added to the first and signals are connected to the second.
void MainView::InitMyFilePage()
{
    // Created first, since the connections below and ConnectPlayer take its raw pointer.
    m_mp4SpliterSystem = std::make_unique<Mp4SpliterSystem>();

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("myFilePage"));
    page->setStyleSheet(QStringLiteral(
        ".QWidget{ background: #ffffff;border-width: 0px 1px 1px 0px;border-style: solid;border-color: #e6e6e6 }"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 1);
    column->setSpacing(0);
    column->addSpacing(22);
    m_myFileTabs = new SwitchTButton({tr("图片"), tr("视频")}, 12, 32, page);
    m_myFileTabs->setFixedHeight(26);
    auto* tabRow = new QHBoxLayout;
    tabRow->addStretch();
    tabRow->addWidget(m_myFileTabs);
    tabRow->addStretch();
    column->addLayout(tabRow);
    column->addSpacing(15);
    auto* titleRow = new QHBoxLayout;
    titleRow->addSpacing(16);
    m_myFileTitle = new QYkWidget::Text(tr("文件列表"));
    m_myFileTitle->SetFontSize(14);
    m_myFileTitle->SetColor(QColor(QStringLiteral("#0080FF")));
    titleRow->addWidget(m_myFileTitle);
    titleRow->addStretch();
    column->addLayout(titleRow);
    column->addSpacing(14);

    const QString listStyle = QStringLiteral(
        ".QWidget{ background: #ffffff;border-width: 0px 0px 0px 0px;border-style: solid;border-color: #e6e6e6 }");
    m_myPicList = new MyPicList;
    m_myPicList->setStyleSheet(listStyle);
    m_myVideoList = new MyVideoList;
    m_myVideoList->setStyleSheet(listStyle);
    m_myFileStack = new QStackedLayout;
    // These four calls set the page numbers that FilePage names.
    m_myFileStack->addWidget(m_myPicList);
    m_myFileStack->addWidget(m_myVideoList);
    m_myFileStack->addWidget(EmptyFilePage(QStringLiteral(":/UI/file_img_null.png"), tr("暂无图片文件!")));
    m_myFileStack->addWidget(EmptyFilePage(QStringLiteral(":/UI/file_video_null.png"), tr("暂无视频文件!")));
    column->addLayout(m_myFileStack, 1);
    m_leftStack->addWidget(page);

    // The menu has no parent widget, so the unique_ptr is its only owner.
    m_fileMenu = std::make_unique<FileMenu>(nullptr);
    // The page owns the menu for its whole life.
    m_fileMenu->setAttribute(Qt::WA_DeleteOnClose, false);
    m_fileMenu->hide();

    connect(this, &MainView::sigGetMyPicList, this, &MainView::OnGetMyPicList);
    connect(this, &MainView::sigGetMyVideoList, this, &MainView::OnGetMyVideoList);
    connect(m_myFileTabs, &SwitchTButton::currentIndexChanged, this, &MainView::OnMyFileTabChanged);
    connect(m_myPicList, &MyPicList::sigShowPic, this, &MainView::OnShowPic);
    connect(m_myVideoList, &MyVideoList::sigShowVideo, this, &MainView::OnShowVideo);
    connect(m_myPicList, &FileList::sigShowMenu, this, &MainView::OnShowFileMenu);
    connect(m_myVideoList, &FileList::sigShowMenu, this, &MainView::OnShowFileMenu);
    connect(m_fileMenu.get(), &FileMenu::sigOpenFile, this, &MainView::OnFileMenuOpen);
    connect(m_fileMenu.get(), &FileMenu::sigOpenFolder, this, &MainView::OnFileMenuOpenFolder);
    connect(m_fileMenu.get(), &FileMenu::sigDelFile, this, &MainView::OnFileMenuDelete);
    // The viewer, the player and the delete question are created without a parent, so they would
    // stay open after the main window closed. Each pointer is null until its window is first
    // needed.
    connect(this, &QYkWidget::Window::closed, this, [this] {
        m_fileMenu->hide();
        for (QWidget* window : {static_cast<QWidget*>(m_picShowView.data()),
                                static_cast<QWidget*>(m_mp4Player.data()),
                                static_cast<QWidget*>(m_delPicHintView.data())})
            if (window)
                window->close();
    });
    // Queued, so the emit returns at once and the slot runs later from the event loop of the
    // receiver's thread.
    connect(this, &MainView::sigSavePic, m_saveFileSystem.get(), &SaveFileSystem::SaveImage, Qt::QueuedConnection);
    connect(this, &MainView::sigStartSpliter, m_mp4SpliterSystem.get(), &Mp4SpliterSystem::StartSpliter,
            Qt::QueuedConnection);
    connect(this, &MainView::sigRestartSpliter, m_mp4SpliterSystem.get(), &Mp4SpliterSystem::ReStart,
            Qt::QueuedConnection);
    // Connected once for the page, not once per player; otherwise each new player would add
    // another delivery of the same frame.
    ConnectPlayer();

    m_myFileTabs->SetCurrentIndex(0);
    // Emitted by hand so that the first title and scan happen whatever SetCurrentIndex itself
    // signals. It has to follow the connections above, or nothing would react.
    emit m_myFileTabs->currentIndexChanged();
}

// Rescans the folder and also switches the stack to the picture side. With no files the list
// widget is left as it was, hidden behind the empty page.
void MainView::OnGetMyPicList()
{
    m_picFileList = ScanFolder(SavePaths::PicturePathUrl(), QStringLiteral("*.jpg"));
    if (m_picFileList.isEmpty()) {
        m_myFileStack->setCurrentIndex(kNoPicPage);
        return;
    }
    m_myFileStack->setCurrentIndex(kPicListPage);
    m_myPicList->SetList(m_picFileList);
}

void MainView::OnGetMyVideoList()
{
    m_videoFileList = ScanFolder(SavePaths::RecordPathUrl(), QStringLiteral("*.mp4"));
    if (m_videoFileList.isEmpty()) {
        m_myFileStack->setCurrentIndex(kNoVideoPage);
        return;
    }
    m_myFileStack->setCurrentIndex(kVideoListPage);
    m_myVideoList->SetList(m_videoFileList);
}

void MainView::OnMyFileTabChanged()
{
    const int tab = m_myFileTabs->currentIndex();
    m_myFileTitle->SetText(tab == 0 ? tr("图片列表") : tr("视频列表"));
    // The empty page goes up first, and the scan asked for below replaces it when it finds files.
    // Tab 1, for example, shows page 3 and then page 1.
    m_myFileStack->setCurrentIndex(tab + 2);
    if (tab == 0)
        emit sigGetMyPicList();
    else
        emit sigGetMyVideoList();
}

void MainView::OnShowFileMenu(QPoint point, int row)
{
    const int shown = m_myFileStack->currentIndex();
    // Both lists share this slot, so the page on show decides which file list the row belongs to.
    const QList<QFileInfo>& list = shown == kPicListPage ? m_picFileList : m_videoFileList;
    if (row < 0 || row >= list.size())
        return;
    m_fileMenuRow = row;
    m_fileMenuPage = shown;
    // The path is kept because a rescan while the menu is open can give the row to another file.
    m_fileMenuPath = list.at(row).filePath();
    m_fileMenu->move(point);
    m_fileMenu->raise();
    m_fileMenu->show();
}

void MainView::OnFileMenuOpen()
{
    m_fileMenu->lower();
    if (m_fileMenuPage == kPicListPage) {
        // Looked up by path, not by the stored row; if the file has left the list, nothing opens.
        const int row = IndexOfPath(m_picFileList, m_fileMenuPath);
        if (row >= 0)
            OnShowPic(row);
    } else if (m_fileMenuPage == kVideoListPage) {
        if (m_mp4Player && m_mp4Player->isVisible())
            m_mp4Player->raise();
        const int row = IndexOfPath(m_videoFileList, m_fileMenuPath);
        if (row >= 0)
            OnShowVideo(row);
    }
}

void MainView::OnFileMenuOpenFolder()
{
    // Follows the page on show now, not the one the menu was opened on. On an empty page nothing
    // happens.
    const int shown = m_myFileStack->currentIndex();
    if (shown == kPicListPage)
        DesktopSeams::OpenUrl(QUrl(SavePaths::PicturePathUrl()));
    else if (shown == kVideoListPage)
        DesktopSeams::OpenUrl(QUrl(SavePaths::RecordPathUrl()));
}

void MainView::OnFileMenuDelete()
{
    // Copied into the callback, so a menu opened later on the other list cannot change which
    // folder is rescanned.
    const bool pictures = m_fileMenuPage == kPicListPage;
    AskDeleteFile(m_fileMenuPath, [this, pictures] {
        if (pictures)
            emit sigGetMyPicList();
        else
            emit sigGetMyVideoList();
    });
}

// Asks before deleting and runs onDeleted only when the file was really removed. One question is
// open at a time: a call made while it is visible just raises it, and the new path and callback
// are dropped.
void MainView::AskDeleteFile(const QString& path, std::function<void()> onDeleted)
{
    if (m_delPicHintView && m_delPicHintView->isVisible()) {
        m_delPicHintView->raise();
        return;
    }
    m_delPicHintView = QSharedPointer<DelPicHintView>::create(nullptr);
    m_delPicHintView->setWindowModality(Qt::ApplicationModal);
    m_delPicHintView->setWindowFlags(m_delPicHintView->windowFlags() | Qt::Dialog);
    m_delPicHintView->show();
    m_delPicHintView->raise();
    connect(this, &QYkWidget::Window::closed, m_delPicHintView.data(), &QWidget::close);
    // The path was taken when the question opened: a rescan in between cannot change the file.
    connect(m_delPicHintView.data(), &DelPicHintView::sigSure, this, [path, onDeleted] {
        // An empty path or a failed removal ends here, so the lists are not rescanned.
        if (path.isEmpty() || !QFile::remove(path))
            return;
        onDeleted();
    });
}

// Shows a picture in the viewer, reusing the one on screen if there is one. The index and path
// stored here are what the step, delete and download slots start from.
void MainView::OnShowPic(int row)
{
    if (row < 0 || row >= m_picFileList.size())
        return;
    m_curPicIndex = row;
    const QFileInfo& info = m_picFileList.at(row);
    m_curPicPath = info.filePath();
    // Rows run from newest to oldest, so previous means newer. In a list of five, row 0 has only a
    // next picture and row 4 only a previous one; a single picture has neither.
    const bool hasPrevious = row != 0;
    const bool hasNext = row != m_picFileList.size() - 1;
    // An open viewer is only refilled. Connecting it again would make one click step twice.
    if (m_picShowView && m_picShowView->isVisible()) {
        m_picShowView->SetPreEnabled(hasPrevious);
        m_picShowView->SetNextEnabled(hasNext);
        m_picShowView->SetInfoText(CreationText(info), info.fileName());
        m_picShowView->SetPicPath(info.filePath());
        m_picShowView->raise();
        return;
    }
    m_picShowView = QSharedPointer<AlarmPicShowView>::create(CreationText(info), info.fileName(), nullptr);
    m_picShowView->ShowDelBtn(true);
    m_picShowView->SetPreEnabled(hasPrevious);
    m_picShowView->SetNextEnabled(hasNext);
    // Centred over the main window; with no parent the viewer needs screen coordinates. A window
    // 1000 wide and a viewer 600 wide give an x offset of 200.
    m_picShowView->move(mapToGlobal(QPoint((width() - m_picShowView->width()) / 2,
                                           (height() - m_picShowView->height()) / 2)));
    m_picShowView->show();
    m_picShowView->SetPicPath(info.filePath());
    m_picShowView->raise();
    AlarmPicShowView* viewer = m_picShowView.data();
    connect(this, &QYkWidget::Window::closed, viewer, &QWidget::close);
    connect(this, &QYkWidget::Window::sigMousePress, viewer, &QWidget::lower);
    connect(viewer, &AlarmPicShowView::sigShowPrePic, this, &MainView::OnShowPrePic);
    connect(viewer, &AlarmPicShowView::sigShowNextPic, this, &MainView::OnShowNextPic);
    connect(viewer, &AlarmPicShowView::sigDelPic, this, &MainView::OnDelPic);
    connect(viewer, &AlarmPicShowView::sigDownloadPic, this, &MainView::OnDownloadPic);
    // The connection ends with the viewer, so a replaced one gets no more save hints.
    connect(m_saveFileSystem.get(), &SaveFileSystem::sigSaveImageFinish, viewer, &AlarmPicShowView::ShowSaveHint);
}

// Moves the viewer to another row. Rows out of range are ignored, which lets the callers pass -1
// or the list size at either end.
void MainView::ShowPicAt(int row)
{
    if (!m_picShowView || row < 0 || row >= m_picFileList.size())
        return;
    m_curPicIndex = row;
    const QFileInfo& info = m_picFileList.at(row);
    m_curPicPath = info.filePath();
    m_picShowView->SetPreEnabled(row != 0);
    m_picShowView->SetNextEnabled(row + 1 != m_picFileList.size());
    m_picShowView->SetInfoText(CreationText(info), info.fileName());
    m_picShowView->SetPicPath(info.filePath());
}

void MainView::OnShowPrePic()
{
    // Steps start from the picture shown, wherever a rescan has put it.
    const int at = IndexOfPath(m_picFileList, m_curPicPath);
    // If the picture is gone, its old index stands in, cut to the list size. Old index 3 leads to
    // row 2, but to row 1 when only two files are left. Index 0 gives -1, which ShowPicAt ignores.
    ShowPicAt((at >= 0 ? at : qMin(m_curPicIndex, int(m_picFileList.size()))) - 1);
}

void MainView::OnShowNextPic()
{
    const int at = IndexOfPath(m_picFileList, m_curPicPath);
    // If the picture is gone, the one that followed it has moved up into its row, so -1 and +1
    // cancel out and the old index is shown. A picture found at row 3 leads to row 4.
    ShowPicAt((at >= 0 ? at : m_curPicIndex - 1) + 1);
}

void MainView::OnDelPic()
{
    AskDeleteFile(m_curPicPath, [this] {
        const int index = m_curPicIndex;
        OnGetMyPicList();
        // Must come before qBound, whose upper limit would be -1 for an empty list.
        if (m_picFileList.isEmpty())
            return;
        // The same index now holds the next picture. After deleting the last of five, index 4 is
        // cut to 3, the new last row.
        ShowPicAt(qBound(0, index, int(m_picFileList.size()) - 1));
    });
}

void MainView::OnDownloadPic()
{
    const QString folder = SavePaths::PictureFolder();
    // Without an existing picture folder only a bare file name is suggested.
    const QString start = QDir(folder).exists() ? folder + tr("/未命名") : QStringLiteral("未命名");
    const QString name = DesktopSeams::ChooseSaveFile(nullptr, tr("另存为"), start, tr("JPG文件(*.jpg)"));
    if (name.isNull() || m_curPicPath.isEmpty())
        return;
    // The picture is read here and travels with the queued signal, so the save does not depend on
    // the source file staying in place.
    emit sigSavePic(QImage(m_curPicPath), name);
}

// Waits for a sound frame that is being played, so once it returns the sound thread no longer
// holds the player. Do not call it with m_playerAudioLock held: it takes the lock itself.
void MainView::ClearPlayerAudio()
{
    QMutexLocker locker(&m_playerAudioLock);
    m_playerAudio = nullptr;
}

void MainView::ConnectPlayer()
{
    Mp4SpliterSystem* spliter = m_mp4SpliterSystem.get();
    using FrameData = YK::Protocol::Device::FrameData;
    // With the page as context this runs on the page's thread, so m_mp4Player needs no lock here.
    // The check covers frames that arrive before any player exists.
    connect(spliter, &Mp4SpliterSystem::sigSpliterFrameV, this, [this](FrameData frame) {
        if (!m_mp4Player)
            return;
        // This QByteArray constructor copies the bytes, so the player's data does not hang on the
        // frame, which ends with this call.
        m_mp4Player->PlayVideo(QByteArray(frame.data.data(), int(frame.data.size())), frame.width, frame.height);
        m_mp4Player->UpdatePlayTime(frame.timestamp / 1000);
    });
    // Sound arrives on the reader's sound thread: it reaches a player only while the page holds
    // it, never one that was closed or replaced.
    connect(
        spliter, &Mp4SpliterSystem::sigSpliterFrameA, this,
        [this](FrameData frame) {
            // Held during PlayAudio as well, not just for the check: that is what makes
            // ClearPlayerAudio wait before a player is let go.
            QMutexLocker locker(&m_playerAudioLock);
            if (m_playerAudio)
                m_playerAudio->PlayAudio(std::move(frame));
        },
        Qt::DirectConnection);
    connect(spliter, &Mp4SpliterSystem::sigPlayOver, this, [this] {
        if (m_mp4Player)
            m_mp4Player->PlayOver();
    });
}

// Loads the recording at row into the current player and starts the reader on it. The row must be
// valid and m_mp4Player set; OnShowVideo sees to both.
void MainView::SetPlayerVideo(int row)
{
    const QFileInfo& info = m_videoFileList.at(row);
    const QString path = info.filePath();
    const PanoInfo pano = m_mp4SpliterSystem->ReadPanoInfo(path);
    // An install mode of 0 means the recording is shown without the panorama controls.
    if (pano.installMode != 0) {
        m_mp4Player->SetPanoDisabled(false);
        m_mp4Player->SetPanoInfo(pano);
    } else {
        m_mp4Player->SetPanoDisabled(true);
    }
    // This signal is queued, so the reader's start does not hold up the labels and buttons set
    // below.
    emit sigStartSpliter(path);
    m_mp4Player->SetTotalTime(RecordingDurationText(m_mp4SpliterSystem->GetDuration(path)));
    m_mp4Player->SetSubTitleText(info.fileName());
    m_mp4Player->SetPreVideoDisabled(row == 0);
    m_mp4Player->SetNextVideoDisabled(row == m_videoFileList.size() - 1);
}

void MainView::OnShowVideo(int row)
{
    // The list is only as fresh as the last scan, so the file is checked on disk too. Nothing has
    // changed at this point, so a refused row leaves the current recording playing.
    if (row < 0 || row >= m_videoFileList.size() || !QFileInfo(m_videoFileList.at(row).filePath()).isFile())
        return;
    m_curVideoIndex = row;
    // A visible player is reused: the running playback is closed before the next file starts, and
    // its connections stay as they are.
    if (m_mp4Player && m_mp4Player->isVisible()) {
        m_mp4SpliterSystem->ClosePlay();
        m_mp4Player->Start();
        SetPlayerVideo(row);
        m_mp4Player->raise();
        return;
    }
    // Must come before the assignment below, which can destroy the old player while the sound
    // thread still has its pointer.
    ClearPlayerAudio();
    m_mp4Player = QSharedPointer<Mp4DisplayWidget>::create(nullptr);
    Mp4DisplayWidget* player = m_mp4Player.data();
    player->move(mapToGlobal(QPoint((width() - player->width()) / 2, (height() - player->height()) / 2)));
    player->raise();
    player->show();
    player->SetTitleText(QString());
    {
        QMutexLocker locker(&m_playerAudioLock);
        // Set before SetPlayerVideo starts the reader, so the first sound frames already find a
        // player.
        m_playerAudio = player;
    }
    Mp4SpliterSystem* spliter = m_mp4SpliterSystem.get();
    connect(player, &Mp4DisplayWidget::sigClosePlay, this, [this, spliter] {
        // Sound is cut off before the reader is told to close, so late frames are dropped.
        ClearPlayerAudio();
        spliter->ClosePlay();
    });
    connect(player, &QYkWidget::Window::closed, this, &MainView::ClearPlayerAudio);
    connect(player, &Mp4DisplayWidget::sigStopPlay, this, [spliter] { spliter->StopPlay(); });
    connect(player, &Mp4DisplayWidget::sigPlayAgain, this, [spliter] { spliter->PlayAgain(); });
    connect(player, &Mp4DisplayWidget::sigReStartPlay, this, [this] {
        QMutexLocker locker(&m_playerAudioLock);
        // Playing again needs this pointer back if closing playback has cleared it.
        m_playerAudio = m_mp4Player.data();
        // Released before the emit, so no slot runs with the lock held.
        locker.unlock();
        emit sigRestartSpliter();
    });
    connect(player, &Mp4DisplayWidget::sigJumpProgress, this, [player, spliter](int seconds) {
        player->FinishJump();
        spliter->JumpProgress(seconds);
    });
    connect(player, &Mp4DisplayWidget::sigPreVideo, this,
            [this] { emit m_myVideoList->sigShowVideo(m_curVideoIndex - 1); });
    connect(player, &Mp4DisplayWidget::sigNextVideo, this,
            [this] { emit m_myVideoList->sigShowVideo(m_curVideoIndex + 1); });
    connect(this, &QYkWidget::Window::closed, player, &QWidget::close);
    SetPlayerVideo(row);
    player->Start();
}
