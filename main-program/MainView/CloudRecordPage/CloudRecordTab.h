#pragma once
// The cloud-record tab's widgets, worker and state, held by MainView.
#include "CloudDiskSystem.h"
#include "MainView.h"

#include <QDateTime>

#include <memory>

class AddDevHint;
class LoadingWidget;
class PlaybackBottomBar;
class PlaybackPlayer;
class QStackedLayout;
class SwitchModeWidget;

struct MainView::CloudRecordTab {
    enum OuterPage { SearchingPage = 0, NetworkFailurePage = 1, NoRecordingsPage = 2, PlayerPage = 3 };
    enum InnerPage { LoadingInner = 0, NothingPlaying = 1, VideoInner = 2 };

    // The second cloud-disk worker, reserved for this tab.
    std::unique_ptr<CloudDiskSystem> worker;
    QWidget* root = nullptr;
    QStackedLayout* outer = nullptr;
    QStackedLayout* inner = nullptr;
    LoadingWidget* loading = nullptr;
    PlaybackPlayer* video = nullptr;
    PlaybackBottomBar* bar = nullptr;
    SwitchModeWidget* speedPopup = nullptr;
    AddDevHint* failToast = nullptr;
    AddDevHint* downloadToast = nullptr;

    QString date;        // "yyyy-MM-dd"
    QDateTime dateTime;  // the chosen day at midnight, then the time of each shown frame
    YK::Protocol::CloudDisk::VideoInfoList list;  // newest first
    // The file this tab started last; the cloud show page keeps its own.
    YK::Protocol::CloudDisk::VideoInfo current;
    int currentIndex = 0;
    int startOffset = 0;  // seconds into the next file started in time-line mode
    double speed = 1.0;
    bool playing = false;
    bool paused = false;
    bool over = false;
    bool seeking = false;
    bool speedChanging = false;
    bool awaitingFirstFrame = true;
    bool autoNext = false;
    bool timeLine = true;
    bool speedOpen = false;
    bool stopped = false;  // left or not started: pictures and sound still on their way are dropped
};
