// The cloud show page's player window: opening a recording, the window's requests turned into
// calls on the cloud-disk worker, previous and next across hours, and downloads.
#include "CloudDiskPlayWidget.h"
#include "CloudDiskSystem.h"
#include "CloudPageTexts.h"
#include "CloudShowLists.h"
#include "CloudVideoWidget.h"
#include "DownloadBook.h"
#include "MainView.h"

#include <QDebug>

using CloudDisk::VideoInfo;
using YK::Protocol::Device::FrameData;

// Runs once, at the first play, and the same window is then reused. The player is the context of
// most connections, so they end with it; the lambdas hold plain pointers, so the disk object has
// to outlive the player.
void MainView::CreateCloudPlayer()
{
    qDebug() << "m_cloudDiskPlayWidget.reset(new CloudDiskPlayWidget);";
    m_cloudDiskPlayWidget.reset(new CloudDiskPlayWidget);
    CloudDiskPlayWidget* player = m_cloudDiskPlayWidget.data();
    CloudDiskSystem* disk = m_cloudDiskSystem.data();
    // Puts the two centres on one point: with the main window's centre at (800, 450) and the
    // player's own centre at (300, 200), the player moves to (500, 250).
    player->move(geometry().center() - player->rect().center());

    connect(player, &QYkWidget::Window::closed, player, &QWidget::close);
    // Pause and resume act at once and guard themselves, so they are called directly.
    connect(player, &CloudDiskPlayWidget::sigStart, player, [disk] { disk->Start(); });
    connect(player, &CloudDiskPlayWidget::sigStop, player, [disk] { disk->Stop(); });
    connect(disk, &CloudDiskSystem::sigStartPlay, player, &CloudDiskPlayWidget::Start);
    connect(disk, &CloudDiskSystem::sigPlayOver, player, &CloudDiskPlayWidget::PlayOver);
    // Queued, so StopPlay runs from the event loop after the player's emitting code has returned,
    // even if both objects share a thread.
    connect(player, &CloudDiskPlayWidget::sigPlayOver, disk, &CloudDiskSystem::StopPlay, Qt::QueuedConnection);
    connect(player, &CloudDiskPlayWidget::sigPlayAgain, disk, &CloudDiskSystem::PlayAgain, Qt::QueuedConnection);
    // The flag makes the frame handlers below drop pictures and sound that were already on their
    // way when the play was stopped.
    connect(player, &CloudDiskPlayWidget::sigStopPlay, player, [this, disk] {
        disk->StopPlay();
        m_cloudPlayStopped = true;
    });
    // Order matters: playback is paused, the player confirms the jump, and only then does the new
    // position go out through the disk object's own signal.
    connect(player, &CloudDiskPlayWidget::sigJumpProgress, player, [player, disk](int position) {
        disk->Stop();
        player->ConfirmJump();
        emit disk->sigJump(position);
    });
    connect(player, &CloudDiskPlayWidget::sigPreVideo, this, [this] { OnCloudStepVideo(false); });
    connect(player, &CloudDiskPlayWidget::sigNextVideo, this, [this] { OnCloudStepVideo(true); });
    connect(player, &CloudDiskPlayWidget::sigStartDownload, this, &MainView::OnCloudShowDownload);
    connect(disk, &CloudDiskSystem::sigPlayResult, player, [this, player](bool isSuc) {
        SetCloudBusy(false);
        player->SetPlayResult(isSuc);
    });
    connect(disk, &CloudDiskSystem::sigGotFrameV, player, [this, player](FrameData frame) {
        player->SetPlayTime(frame.timestamp / 1000);
        // This QByteArray constructor copies the bytes, so the picture does not depend on the
        // frame, which ends with this call.
        if (!m_cloudPlayStopped)
            player->PlayVideo(QByteArray(frame.data.data(), int(frame.data.size())), frame.width, frame.height);
    });
    connect(disk, &CloudDiskSystem::sigGotFrameA, player, [this, player](FrameData frame) {
        if (m_cloudPlayStopped)
            return;
        qDebug() << "CloudDiskSystem::sigGotFrameA:" << frame.type << frame.audio16k;
        player->PlayAudio(std::move(frame));
    });
}

// Reached from a tile and from OnCloudStepVideo, both through sigPlayVideo; a request made while
// the page is busy is dropped. The window is filled in completely before the worker is asked to
// play.
void MainView::OnCloudShowPlayVideo(VideoInfo& info)
{
    if (m_cloudBusy)
        return;
    if (!m_cloudDiskPlayWidget)
        CreateCloudPlayer();
    // info may be the member replaced below.
    const VideoInfo file = info;
    CloudDiskPlayWidget* player = m_cloudDiskPlayWidget.data();
    const QString kind = file.recType == 3 ? CloudPageTexts::tr("报警录像") : CloudPageTexts::tr("普通录像");
    // The chosen day plus the start time, so time 80309 ends the title with "08:03:09".
    const QString title = m_cloudDate + QLatin1Char(' ') + CloudShowLists::StartText(file);
    player->Start();
    player->SetSubTitleText(kind + QStringLiteral(" (ID:") + QString::number(m_cloudDevInfo.id) + QLatin1Char(')'));
    player->SetDeviceId(m_cloudDevInfo.id);
    player->SetTitleText(title);
    player->SetStartTime(title);
    player->SetTotalTime(CloudShowLists::TotalText(file));
    player->SetPreDisabled(CloudShowLists::IsFirst(m_cloudHourList, file));
    player->SetNextDisabled(CloudShowLists::IsLast(m_cloudHourList, file));
    player->show();
    player->raise();
    // From here on this recording is the one that previous, next and download refer to.
    m_cloudVideoInfo = file;
    // Has to be cleared before the new play starts, or its frames would be dropped as leftovers of
    // a stopped one.
    m_cloudPlayStopped = false;
    player->SetTimeHintHidden(file.camType == 0);
    // The previous play ends before the new one is queued.
    m_cloudDiskSystem->StopPlay();
    emit sigStartPlay(m_accessToken, m_userId, false, file);
}

void MainView::OnCloudStepVideo(bool next)
{
    std::optional<VideoInfo> neighbour = CloudShowLists::Neighbour(m_cloudHourList, m_cloudVideoInfo.id, next);
    if (!neighbour)
        return;
    // Emitting the grid's signal sends the neighbour down the same path as a clicked tile, busy
    // check included. The neighbour is a local copy, so replacing m_cloudVideoInfo on that path
    // does not touch it.
    emit m_cloudVideoWidget->sigPlayVideo(*neighbour);
}

void MainView::OnCloudShowDownload()
{
    const VideoInfo& file = m_cloudVideoInfo;
    // The time is padded to six digits: id 7 and time 80309 give "Rec7_", the date, then "080309".
    const QString fallback = QStringLiteral("Rec%1_%2%3")
                                 .arg(file.id)
                                 .arg(file.date)
                                 .arg(file.time, 6, 10, QLatin1Char('0'));
    // The book opens the job first, because the worker needs its id and temporary path.
    const DownloadBook::Job job =
        m_downloadBook->Start(DownloadBook::Kind::CloudDisk, QString::fromStdString(file.fileName), fallback);
    emit sigCloudDiskStartDownload(m_accessToken, m_userId, job.id, job.tempPath, file);
}
