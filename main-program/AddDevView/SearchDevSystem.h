#pragma once
// The add-device dialog's LAN search: collects the devices one search reports into devList
// and retries, once a second, a start that another search of the process holds up.
// It has no thread of its own: it lives on the thread that creates it (the dialog's), and
// the search library's callbacks reach it on the search thread.
#include "DeviceInfoMetaType.h"

#include <QObject>
#include <QVector>

#include <memory>
#include <mutex>

namespace YK::Protocol::Device {
class SearchHelper;
}

class SearchDevSystem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVector<YK::Protocol::Device::Info> devList READ devList WRITE setDevList NOTIFY devListChanged)

public:
    // Owner thread.
    SearchDevSystem();
    // Owner thread. Stops a running search and waits for it; its last callbacks still find
    // the worker whole.
    ~SearchDevSystem() override;

    // Any thread. A copy of the devices of the current or last search, in ascending id order.
    QVector<YK::Protocol::Device::Info> devList() const;
    // Owner thread. Replaces the list and emits devListChanged.
    void setDevList(const QVector<YK::Protocol::Device::Info>& list);

public slots:
    // Owner thread. Clears devList, emits devListChanged and started, then starts a search or,
    // while another search of the process runs, arms the 1000 ms retry.
    void Start();
    // Owner thread. Stops the search while one of the process runs; a waiting retry stays armed.
    void Stop();

signals:
    // The list was cleared or a search has ended (emitted on the search thread after finished).
    void devListChanged();
    // Start was called.
    void started();
    // A search has ended (emitted on the search thread).
    void finished();

protected:
    // Owner thread. The retry.
    void timerEvent(QTimerEvent* event) override;

private:
    // Owner thread. Starts the library's search; true when it runs.
    bool StartSearch();

    QVector<YK::Protocol::Device::Info> m_devList;
    std::unique_ptr<YK::Protocol::Device::SearchHelper> m_search;
    int m_retryTimerId = 0;
    mutable std::mutex m_listMutex;  // guards m_devList, m_listRound and m_searchRound
    // Each Start begins a round; a search fills the list only while its round is current,
    // so the devices of a search that a later Start overtook do not land in the new list.
    int m_listRound = 0;
    int m_searchRound = -1;
};
