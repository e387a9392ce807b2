#pragma once
// A main window whose cloud service page the tests drive: the frame fixture, and the page's
// private state reached as the window's friend. Detach() cuts the page's requests off from its
// workers, so the tests answer in the workers' place.
#include "FrameFixture.h"

#include "CloudDiskSystem.h"
#include "GetHttpImageSystem.h"

#include <QStackedLayout>

class CloudDateWidget;
class CloudDevWidget;
class CloudDiskPlayWidget;
class CloudVideoWidget;
class ReLoginView;

namespace QYkWidget {
class IButton;
class SLayout;
class TButton;
class Text;
}  // namespace QYkWidget

class CloudPageFixture : public FrameFixture {
protected:
    // A window of an account with the cloud page open.
    void OpenCloudPage(int userId = 7, const QString& token = QStringLiteral("token-7"));
    void Detach() const;
    // The cloud page opened again, as the left bar opens it.
    void ReopenCloudPage() const;

    CloudDiskSystem* Disk() const { return view->m_cloudDiskSystem.data(); }
    GetHttpImageSystem* Images() const { return view->m_getHttpImageSystem.data(); }
    int ColumnPage() const;
    int OuterPage() const;
    int InnerPage() const;
    int Level() const { return view->m_cloudLevel; }
    bool Busy() const { return view->m_cloudBusy; }
    ReLoginView* ReLogin() const { return view->m_reLoginView.data(); }
    CloudDevWidget* DevColumn() const { return view->m_cloudDevWidget; }
    CloudDateWidget* DateGrid() const { return view->m_cloudDateWidget; }
    CloudVideoWidget* VideoGrid() const { return view->m_cloudVideoWidget; }
    QYkWidget::IButton* BackButton() const { return view->m_cloudLastButton; }
    QYkWidget::IButton* ForwardButton() const { return view->m_cloudNextButton; }
    QYkWidget::IButton* RefreshButton() const { return view->m_cloudRefreshButton; }
    QYkWidget::TButton* ServiceBackButton() const { return view->m_cloudBackButton; }
    QWidget* RecordBackGroup() const { return view->m_cloudRecordBackGroup; }
    QYkWidget::Text* DevIdText() const { return view->m_cloudDevIdText; }
    QYkWidget::Text* DateText() const { return view->m_cloudDateText; }
    const QList<Month>& Months() const { return view->m_cloudMonthList; }
    const QList<CloudDiskTime>& Hours() const { return view->m_cloudHourList; }
    CloudDiskPlayWidget* Player() const { return view->m_cloudDiskPlayWidget.data(); }
    const CloudDisk::VideoInfo& Playing() const { return view->m_cloudVideoInfo; }
    QString DownloadDataFolder() const;

    // The column's device handler, as a double click on a row runs it.
    void ChooseDevice(int devId) const;
    // The device tree's menu entry for the device's cloud recordings.
    void ChooseDeviceFromTheTree(int devId) const;
    // The day grid's request for a day's recordings.
    void ChooseDay(const QString& date) const;
    void PlayFile(CloudDisk::VideoInfo info) const;
};

// A recording of the cloud disk with its start as hhmmss.
CloudDisk::VideoInfo CloudFile(int id, int time, int recType = 0);
