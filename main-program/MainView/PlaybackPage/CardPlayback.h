#pragma once
// The memory-card playback page's widgets, worker and state, held by MainView.
#include "MainView.h"
#include "TFPlaybackSystem.h"

#include <QDate>

#include <memory>

class AddDevHint;
class LoadingWidget;
class PlaybackBottomBar;
class PlaybackPlayer;
class QStackedLayout;

struct MainView::CardPlayback {
    // Pages of the video area and of the player inside it.
    enum AreaPage { LoadingArea = 0, NoRecordingsArea = 1, PlayerArea = 2 };
    enum PlayerPage { IdlePlayer = 0, VideoPlayer = 1 };

    std::unique_ptr<TFPlaybackSystem> worker;
    QWidget* root = nullptr;
    QStackedLayout* area = nullptr;
    QStackedLayout* player = nullptr;
    LoadingWidget* loading = nullptr;
    PlaybackPlayer* video = nullptr;
    PlaybackBottomBar* bar = nullptr;
    AddDevHint* failToast = nullptr;
    AddDevHint* downloadToast = nullptr;

    YK::Protocol::Device::LoginInfo login;  // of the device searched last
    QDate day;
    QString dayText;  // "yyyy-MM-dd"
    TFCard::VideoInfoList list;
    TFCard::VideoInfo current;
    int currentIndex = 0;
    qint64 fileStart = 0;  // seconds since 1970 of the current file's start
    qint64 frameTime = 0;  // of the last shown frame
    bool playing = false;
    bool paused = false;
    bool autoNext = false;
};
