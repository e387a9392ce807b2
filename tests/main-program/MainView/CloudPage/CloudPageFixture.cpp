/*
 * Drives the cloud page through the main window's own members: it opens the page, reads which
 * index each stacked layout shows, and emits the child widgets' signals so that the window's
 * connected handlers run. Detach() has to follow the opening and come before a test answers in the
 * workers' place.
 */
#include "CloudPageFixture.h"

#include "CloudDateWidget.h"
#include "CloudDevWidget.h"
#include "CloudVideoWidget.h"
#include "DevListWidget.h"
#include "DownloadBook.h"
#include "widgets/SLayout.h"

void CloudPageFixture::OpenCloudPage(int userId, const QString& token)
{
    Open(userId, token);
    view->EnterCloudPage();
}

void CloudPageFixture::ReopenCloudPage() const
{
    view->EnterCloudPage();
}

void CloudPageFixture::Detach() const
{
    // Only connections from the window to the worker go; the worker's finish signals still reach
    // the window. The worker must exist, since a null receiver is a wildcard and would cut all of
    // the window's outgoing connections.
    QObject::disconnect(view, nullptr, Disk(), nullptr);
    QObject::disconnect(view, nullptr, Images(), nullptr);
}

int CloudPageFixture::ColumnPage() const
{
    return view->m_cloudDevStack->currentIndex();
}

int CloudPageFixture::OuterPage() const
{
    return view->m_cloudShowStack->currentIndex();
}

int CloudPageFixture::InnerPage() const
{
    return view->m_cloudShowInnerStack->currentIndex();
}

QString CloudPageFixture::DownloadDataFolder() const
{
    return view->m_downloadBook->DataFolder();
}

void CloudPageFixture::ChooseDevice(int devId) const
{
    YK::Protocol::Device::Info info;
    info.id = devId;
    emit view->m_cloudDevWidget->sigShowDateList(info);
}

void CloudPageFixture::ChooseDeviceFromTheTree(int devId) const
{
    YK::Protocol::Device::Info info;
    info.id = devId;
    emit view->DevTree()->sigCloudRecord(info, 0);
}

void CloudPageFixture::ChooseDay(const QString& date) const
{
    QString day = date;
    emit view->m_cloudDateWidget->sigShowVideoList(day);
}

void CloudPageFixture::PlayFile(CloudDisk::VideoInfo info) const
{
    emit view->m_cloudVideoWidget->sigPlayVideo(info);
}

CloudDisk::VideoInfo CloudFile(int id, int time, int recType)
{
    CloudDisk::VideoInfo info;
    info.id = id;
    info.time = time;
    info.recType = recType;
    info.recTimeLength = 60;
    // The id makes the name unique: CloudFile(1, 81000) is rec1.mp4, starting at 08:10:00 and 60
    // seconds long.
    info.fileName = "rec" + std::to_string(id) + ".mp4";
    return info;
}
