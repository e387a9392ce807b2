#pragma once
// The saved recordings as grey tiles with a play icon, newest first. GUI thread only.
#include "FileList.h"

// A recording's length as minutes and seconds, "mm:ss"; minutes go beyond 99. Any thread.
QString RecordingDurationText(unsigned seconds);

class MyVideoList : public FileList {
    Q_OBJECT
public:
    explicit MyVideoList(QWidget* parent = nullptr);

signals:
    // The selected recording is to be played.
    void sigShowVideo(int row);
};
