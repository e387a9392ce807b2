/*
 * Runs one LAN search at a time and gathers its devices under a mutex, as they arrive on the
 * search thread. Start() empties the list and opens a new round; if no search can begin, a timer
 * keeps trying until one does.
 */
#include "SearchDevSystem.h"

#include "search/SearchHelper.h"

#include <QTimerEvent>

using YK::Protocol::Device::Info;
using YK::Protocol::Device::SearchHelper;

namespace {

constexpr int kRetryMs = 1000;

}  // namespace

SearchDevSystem::SearchDevSystem()
    : m_search(std::make_unique<SearchHelper>())
{
    m_search->SetStartCallback([] {});
    m_search->SetGetDevCallback([this](const Info& info) {
        std::lock_guard<std::mutex> lock(m_listMutex);
        // If a second Start() raises m_listRound to 2 while the search of round 1 still runs, its
        // devices are dropped here.
        if (m_searchRound == m_listRound)
            m_devList.append(info);
    });
    m_search->SetFinishCallback([this] {
        emit finished();
        emit devListChanged();
    });
}

SearchDevSystem::~SearchDevSystem()
{
    // First, while every member still exists: the search's last callbacks use them.
    m_search.reset();
}

QVector<Info> SearchDevSystem::devList() const
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    return m_devList;
}

void SearchDevSystem::setDevList(const QVector<Info>& list)
{
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        m_devList = list;
    }
    // Emitted after the lock is released: a directly connected slot may call devList(), which
    // would deadlock on the same mutex.
    emit devListChanged();
}

void SearchDevSystem::Start()
{
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        m_devList.clear();
        ++m_listRound;
    }
    emit devListChanged();
    emit started();
    if (SearchHelper::IsSearching() || !StartSearch()) {
        // One retry timer at a time: a second would tick on unheard for good.
        if (m_retryTimerId == 0)
            m_retryTimerId = startTimer(kRetryMs, Qt::CoarseTimer);
    }
}

void SearchDevSystem::Stop()
{
    if (SearchHelper::IsSearching())
        m_search->Stop();
}

void SearchDevSystem::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_retryTimerId) {
        QObject::timerEvent(event);
        return;
    }
    // The timer stays armed, so the next tick tries again.
    if (SearchHelper::IsSearching() || !StartSearch())
        return;
    killTimer(m_retryTimerId);
    m_retryTimerId = 0;
}

bool SearchDevSystem::StartSearch()
{
    if (!m_search->Start())
        return false;
    std::lock_guard<std::mutex> lock(m_listMutex);
    m_searchRound = m_listRound;
    return true;
}
