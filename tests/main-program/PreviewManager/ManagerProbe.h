#pragma once
// Records every signal of a PreviewManager on the test thread (queued), so tests read
// them without racing the manager's threads and wait for them with QTest::qWaitFor.
#include "PreviewManager.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

struct PreviewEvent {
    int areaIndex;
    int devId;
    PreviewManager::State state;
};

struct PictureEvent {
    int areaIndex;
    int devId;
    int width;
    int height;
    qint64 timestamp;
};

struct RecordFinishEvent {
    int devId;
    QImage image;
};

struct RecordWrittenEvent {
    int devId;
    QString fileName;
    bool ok;
};

class ManagerProbe : public QObject {
    Q_OBJECT

public:
    explicit ManagerProbe(PreviewManager& manager);

    // Test thread. Runs the event loop until done() holds or timeoutMs passed.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);

    std::vector<PreviewEvent> previews;
    std::vector<PictureEvent> pictures;
    int sounds = 0;
    std::vector<int> relogins;
    int restarts = 0;
    std::vector<std::pair<QString, int>> times;
    std::vector<int> recordStarts;
    std::vector<RecordFinishEvent> recordFinishes;
    std::vector<RecordWrittenEvent> recordsWritten;
    int autoRecords = 0;
    int dirMissing = 0;
    std::vector<std::pair<int, QImage>> screenshots;

    // The states reported for a window, in order.
    std::vector<PreviewManager::State> StatesOf(int areaIndex) const;
};
