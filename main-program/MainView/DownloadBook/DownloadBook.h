#pragma once
// The bookkeeping every download of the main window goes through, whichever page started it:
// ids, the file being written in the data folder, its move into the record folder at the end,
// cancelling, removal and opening the folder. The worker and the downloads window are reached
// through the signals below and the cancel function, so the pages connect them once.
// GUI thread only.
#include "tfcard/VideoInfo.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class DownloadBook : public QObject {
    Q_OBJECT

public:
    // What a job downloads; an older-protocol memory-card job leaves its partial file to us
    // when cancelled, the others to the worker.
    enum class Kind { OldCard, NewCard, CloudDisk, CloudStorage };

    struct Job {
        int id = 0;
        Kind kind = Kind::NewCard;
        QString fileName;   // as the downloads window lists it
        QString tempPath;   // empty once moved or removed
        QString finalPath;  // empty once removed
        bool running = true;
        // The file at finalPath is this job's only when its move happened and the file is still
        // the one moved: a later download may take the name once this one is gone.
        bool moved = false;
        qint64 movedSize = 0;
        QDateTime movedTime;
    };

    // GUI thread. dataFolder ends with "/"; it is made when missing.
    explicit DownloadBook(QString dataFolder, QObject* parent = nullptr);

    // GUI thread. How a job is cancelled on the worker (DownloadSystem::CancelDownload).
    void SetCancelFunction(std::function<void(int)> cancel) { m_cancel = std::move(cancel); }

    // GUI thread. Takes the next id and places the job: "<base>.mp4", or "<base>(n).mp4" while
    // that name is taken in the record or the data folder. The base is made a plain file name;
    // fallbackBase stands in when nothing is left of it. An empty file is made at the
    // temporary path so a second job is numbered apart. sigJobAdded follows.
    Job Start(Kind kind, const QString& base, const QString& fallbackBase);

    // GUI thread. Places the download of the memory-card recording at row of list, found on
    // day on a device of protocolVersion; nothing when row is outside the list (the list may
    // have shrunk since the row was chosen).
    std::optional<Job> StartCard(int protocolVersion, const QDate& day,
                                 const YK::Protocol::Device::TFCard::VideoInfoList& list, int row);

    // GUI thread. Removes at once the temporary files of the jobs still waiting or running;
    // their worker must have let go of them (it is gone). The downloads window keeps its rows.
    void DropUnfinished();

    // GUI thread. The job under the id, or nullptr.
    const Job* Find(int id) const;
    const QString& DataFolder() const { return m_dataFolder; }
    // GUI thread. The record folder as the settings hold it, ending with "/".
    static QString RecordFolder();

public slots:
    // The worker's reports.
    void OnProgress(int current, int total, int id);
    void OnCompleted(int id);
    void OnFailed(int id);
    void OnGivenUp(int id);
    // The downloads window's requests.
    void OnCancel(int id);
    // Removes the job from the list; withFile also removes its files, after cancelling it
    // when it still runs.
    void Remove(int id, bool withFile);
    // Opens the record folder in the file manager.
    void OpenFolder();

signals:
    void sigJobAdded(int id, QString fileName);
    void sigJobProgress(int current, int total, int id);
    // The job's row leaves the downloads window: it failed, or the user removed it.
    void sigJobRowRemoved(int id);
    // A file to be removed on the file worker's thread.
    void sigDelFile(QString path);

private:
    // The temporary file goes to the final path, or to the next free "(n)" name when that one
    // was taken meanwhile. False when it cannot be moved.
    bool MoveIntoPlace(Job& job);
    // Free "<base>.mp4" or "<base>(n).mp4" in both folders, as the file name.
    QString FreeName(const QString& base, const QString& recordFolder) const;
    void DropTempFile(Job& job);
    // The file at the job's final path is the one its move put there.
    static bool OwnsFinalFile(const Job& job);

    QString m_dataFolder;
    std::function<void(int)> m_cancel;
    int m_lastId = 0;
    QMap<int, Job> m_jobs;
};
