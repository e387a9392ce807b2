#pragma once

#include "devicealarm/Msg.h"
#include "devicealarm/Pic.h"
#include "deviceinfo/DeviceInfo.h"
#include "widgets/Window.h"

#include <QImage>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <ctime>
#include <functional>
#include <memory>
#include <vector>

class AlarmPicShowView;
class AlarmSystem;
class CalendarWidget;
class DateWidget;
class LoadingWidget;
class QGridLayout;
class QScrollArea;
class QStackedLayout;
class SaveFileSystem;
class SearchMsgItem;

namespace QYkWidget {
class TButton;
class Text;
}  // namespace QYkWidget

// The alarm records one device keeps, searched for a date and time range and shown as tiles,
// 18 more each time the results are scrolled to the bottom; a tile's picture opens in the
// alarm picture viewer, fetched once into the cache the message centre shares. Its own alarm
// worker and picture saver run on threads of their own. GUI thread only.
class AlarmMessageView : public QYkWidget::Window
{
    Q_OBJECT

public:
    enum Page { kSearchingPage = 0, kResultsPage = 1, kEmptyPage = 2 };
    static constexpr int kTilesPerStep = 18;
    static constexpr int kColumns = 3;

    using ChooseSaveFileFn =
        std::function<QString(QWidget* parent, const QString& caption, const QString& start, const QString& filter)>;

    explicit AlarmMessageView(QWidget* parent = nullptr);
    ~AlarmMessageView() override;

    // The device's nickname, or "报警消息 (ID:<id>)".
    void SetTitle(int devId);
    // Stores the device and searches the range shown at once.
    void SetDevInfo(const YK::Protocol::Device::Info& info);
    // The save dialog; QFileDialog::getSaveFileName unless set.
    void SetSaveFileChooser(ChooseSaveFileFn choose) { m_chooseSaveFile = std::move(choose); }

    // For tests.
    QString TitleText() const;
    int StackPage() const;
    int TilesShown() const { return m_tilesShown; }
    const std::vector<YK::Protocol::Device::Alarm::Msg>& Results() const { return m_results; }
    SearchMsgItem* Tile(int index) const;
    QWidget* ResultsContent() const { return m_content; }
    QScrollArea* ResultsArea() const { return m_scrollArea; }
    DateWidget* StartBox() const { return m_startBox; }
    DateWidget* EndBox() const { return m_endBox; }
    CalendarWidget* StartCalendar() const { return m_startCalendar; }
    CalendarWidget* EndCalendar() const { return m_endCalendar; }
    QYkWidget::TButton* SearchButton() const { return m_searchButton; }
    AlarmPicShowView* Viewer() const { return m_viewer.data(); }
    QString CacheFolder() const { return m_cachePath; }

signals:
    void sigStartSearch(YK::Protocol::Device::Info devInfo, time_t& startTime, time_t& endTime);
    void sigGetAlarmPic(YK::Protocol::Device::Alarm::Msg alarmMsg, YK::Protocol::Device::Info devInfo);
    void sigSavePic(QImage img, QString fileName);

public slots:
    void OnSearchClicked();
    void OnSearchFinished(bool isSuc, YK::Protocol::Device::Alarm::MsgList msgList);
    void OnResultsScrolled(int value);
    void ShowAlarmPic(int index, YK::Protocol::Device::Alarm::Msg msg);
    void OnAlarmPicFinished(bool isSuc, YK::Protocol::Device::Alarm::Pic pic);
    void ShowPrevAlarmPic();
    void ShowNextAlarmPic();
    void SaveAlarmPicAs();
    void ShowStartCalendar();
    void ShowEndCalendar();
    void HideCalendars();

private:
    QWidget* BuildTitleRow();
    QWidget* BuildRangeRow();
    QWidget* BuildSearchingPage();
    QWidget* BuildResultsPage();
    QWidget* BuildEmptyPage();
    void ToggleCalendar(CalendarWidget* calendar, DateWidget* box, CalendarWidget* other, DateWidget* otherBox);
    time_t RangeStart() const;
    // Tiles for up to 18 further held results; the content grows to fit them.
    void ShowMoreTiles();
    void FitContent();
    void StopLoadingBar();
    void ShowPicture(const YK::Protocol::Device::Alarm::Msg& msg);
    QString CacheFileOf(const YK::Protocol::Device::Alarm::Msg& msg) const;
    // The first result with the current one's device and time; -1 without a current one.
    int CurrentResultIndex() const;

    YK::Protocol::Device::Info m_device;
    std::unique_ptr<AlarmSystem> m_alarmSystem;
    std::unique_ptr<SaveFileSystem> m_saveFileSystem;
    std::vector<YK::Protocol::Device::Alarm::Msg> m_results;
    QSet<qint64> m_heldIds;  // alarm ids of m_results
    QVector<QSharedPointer<SearchMsgItem>> m_tiles;
    int m_tilesShown = 0;
    bool m_loadingMore = false;
    bool m_isGettingAlarmPic = false;
    int m_curIndex = 0;
    YK::Protocol::Device::Alarm::Msg m_requestedMsg;  // the alarm the outstanding request is for
    QSharedPointer<AlarmPicShowView> m_viewer;
    bool m_saveHintConnected = false;
    QString m_cachePath;
    ChooseSaveFileFn m_chooseSaveFile;

    QYkWidget::Text* m_title = nullptr;
    DateWidget* m_startBox = nullptr;
    DateWidget* m_endBox = nullptr;
    CalendarWidget* m_startCalendar = nullptr;
    CalendarWidget* m_endCalendar = nullptr;
    QYkWidget::TButton* m_searchButton = nullptr;
    QStackedLayout* m_stack = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_content = nullptr;
    QGridLayout* m_grid = nullptr;
    QWidget* m_loadingBar = nullptr;
    LoadingWidget* m_loading = nullptr;
};
