/*
 * Keeps the shown page's live windows apart from the records parked per page, and moves devices
 * between the two. Park copies the live windows into the current page's entry and empties them,
 * TurnPage or SetCurrentPage picks another page, and Continue makes that page's entry live again.
 * Redistribute reads parked records only, so devices still live must be parked first or the
 * recount leaves them out. Records in m_previewDevices are added or replaced but never removed, so
 * a device's record can be looked up after its window is cleared.
 */
#include "PreviewPageModel.h"

#include <algorithm>

void PreviewPageModel::SetGrid(int gridSize)
{
    // The lower bound of 1 also keeps the division and remainder in Windows() from dividing by
    // zero.
    m_gridSize = std::clamp(gridSize, 1, kMaxGridSize);
    m_custom = false;
    m_windowsPerPage = m_gridSize * m_gridSize;
}

bool PreviewPageModel::SetCustomLayout(const QVariantMap& layout)
{
    // Parsed into a local first, so a refused layout leaves the current arrangement untouched.
    const CustomLayout candidate = CustomLayout::FromVariant(layout);
    // The windows are what the layout places, so a page never counts windows it cannot show.
    const int windows = candidate.IsUsable() ? candidate.WindowCount() : 0;
    if (windows < 1)
        return false;
    m_layout = candidate;
    m_custom = true;
    m_windowsPerPage = std::min(windows, kWindowCount);
    return true;
}

QVector<LayoutWindow> PreviewPageModel::Windows() const
{
    if (m_custom)
        return m_layout.Windows().mid(0, kWindowCount);
    QVector<LayoutWindow> windows;
    // In a grid of 3, window 5 gets the quotient 5 / 3 = 1 and the remainder 5 % 3 = 2.
    for (int i = 0; i < m_gridSize * m_gridSize; ++i)
        windows.append(LayoutWindow{i, i / m_gridSize, i % m_gridSize, 1});
    return windows;
}

int PreviewPageModel::WindowOf(int devId) const
{
    // Searches by value in ascending window order. Asking for device 0 would find a window whose
    // entry names device 0, not a window without an entry.
    for (auto it = m_windowDevice.constBegin(); it != m_windowDevice.constEnd(); ++it)
        if (it.value() == devId)
            return it.key();
    return -1;
}

QMap<int, int> PreviewPageModel::Placement() const
{
    QMap<int, int> placement;
    for (auto it = m_windowDevice.constBegin(); it != m_windowDevice.constEnd(); ++it)
        if (it.value() != 0)
            placement.insert(it.value(), it.key());
    return placement;
}

int PreviewPageModel::NextFreeWindow() const
{
    // Tests for an entry, not for a device: a window that names device 0 counts as taken until
    // DropEmptyEntry removes it.
    for (int w = 0; w < m_windowsPerPage; ++w)
        if (!m_windowDevice.contains(w))
            return w;
    return -1;
}

int PreviewPageModel::Place(int window, const Info& info)
{
    // The old window is cleared before the new entry goes in, which keeps a device in one window
    // at most. Another device already in the target window is overwritten, and the result does not
    // report it.
    const int old = WindowOf(info.id);
    if (old >= 0 && old != window)
        ClearWindow(old);
    m_windowDevice.insert(window, info.id);
    // The mark belonged to the previous session; MarkVideo sets it again for the new one.
    m_videoWindows.remove(window);
    m_previewDevices.insert(info.id, info);
    return old == window ? -1 : old;
}

void PreviewPageModel::MarkVideo(int window)
{
    const int devId = DeviceAt(window);
    if (devId != 0)
        m_videoWindows.insert(window, devId);
}

void PreviewPageModel::ClearWindow(int window)
{
    m_windowDevice.remove(window);
    m_videoWindows.remove(window);
}

void PreviewPageModel::UpdateDevice(const Info& info)
{
    if (m_previewDevices.contains(info.id))
        m_previewDevices.insert(info.id, info);
}

void PreviewPageModel::ParkWindow(int window)
{
    const int devId = DeviceAt(window);
    if (devId == 0)
        return;
    // The record is copied before ClearWindow, because afterwards the window no longer leads to
    // its device.
    m_pages[m_curPage].insert(window, m_previewDevices.value(devId));
    ClearWindow(window);
}

void PreviewPageModel::ForgetDevice(int devId)
{
    // Only parked records go; a live window holding the device keeps it. erase() returns the
    // following entry, so the loop must not step again after it. A page that becomes empty keeps
    // its entry.
    for (ParkedPage& page : m_pages)
        for (auto it = page.begin(); it != page.end();)
            it = it.value().id == devId ? page.erase(it) : std::next(it);
}

void PreviewPageModel::Clear()
{
    m_windowDevice.clear();
    m_videoWindows.clear();
    m_pages.clear();
    m_curPage = 1;
}

void PreviewPageModel::DropEmptyEntry(int window)
{
    const auto it = m_windowDevice.constFind(window);
    if (it != m_windowDevice.constEnd() && it.value() == 0)
        ClearWindow(window);
}

void PreviewPageModel::SetCurrentPage(int page)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    m_curPage = std::clamp(page, 1, std::max(1, m_pageCount));
}

void PreviewPageModel::DropLastPage()
{
    if (m_pageCount > 1)
        --m_pageCount;
    m_curPage = std::min(m_curPage, m_pageCount);
}

QList<int> PreviewPageModel::Park()
{
    QList<int> stopped;
    for (auto it = m_windowDevice.constBegin(); it != m_windowDevice.constEnd(); ++it) {
        // Merges into the page's entry: a record parked earlier under another window stays, one
        // under the same window is replaced.
        m_pages[m_curPage].insert(it.key(), m_previewDevices.value(it.value()));
        stopped.append(it.key());
    }
    m_windowDevice.clear();
    m_videoWindows.clear();
    return stopped;
}

QList<QPair<int, PreviewPageModel::Info>> PreviewPageModel::Continue()
{
    ParkedPage& parked = m_pages[m_curPage];
    QList<QPair<int, Info>> started;
    for (auto it = parked.constBegin(); it != parked.constEnd(); ++it) {
        m_windowDevice.insert(it.key(), it.value().id);
        // A restarted window shows video again only once its first picture arrives.
        m_videoWindows.remove(it.key());
        m_previewDevices.insert(it.value().id, it.value());
        started.append({it.key(), it.value()});
    }
    // Emptied so that a device now live is not also counted as parked by a later Redistribute.
    parked.clear();
    return started;
}

void PreviewPageModel::Redistribute()
{
    QList<Info> all;
    for (const ParkedPage& page : qAsConst(m_pages))
        for (const Info& info : page)
            all.append(info);
    m_pages.clear();
    const int perPage = std::max(1, m_windowsPerPage);
    // Gaps between windows close up here. With 4 windows per page, the tenth device (i = 9) goes
    // to page 9 / 4 + 1 = 3, window 9 % 4 = 1.
    for (int i = 0; i < all.size(); ++i)
        m_pages[i / perPage + 1].insert(i % perPage, all.at(i));
    const int count = all.size();
    // Rounds up: 10 devices at 4 per page give 2 + 1 = 3 pages, 8 give 2, and none still give 1.
    m_pageCount = count / perPage + ((count % perPage != 0 || count == 0) ? 1 : 0);
    m_curPage = std::min(m_curPage, m_pageCount);
}

void PreviewPageModel::TurnPage(bool next)
{
    bool removed = false;
    if (m_pages.value(m_curPage).isEmpty() && m_pageCount > 1) {
        // Moves each later page down one number; the last number is then a duplicate and is
        // removed.
        for (int i = m_curPage; i < m_pageCount; ++i)
            m_pages[i] = m_pages.value(i + 1);
        m_pages.remove(m_pageCount);
        --m_pageCount;
        removed = true;
    }
    if (next) {
        // The following page has already moved into the current number, so the step forward is
        // cancelled. With page 2 of 3 empty, "next" stays at 2, which now holds the former page 3,
        // while "previous" goes to 1.
        if (removed)
            --m_curPage;
        ++m_curPage;
    } else {
        --m_curPage;
    }
    m_curPage = std::clamp(m_curPage, 1, m_pageCount);
}

int PreviewPageModel::PageStartingWith(int devId) const
{
    for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it) {
        if (it.key() < 2)
            continue;
        const auto first = it.value().constFind(0);
        if (first != it.value().constEnd() && first.value().id == devId)
            return it.key();
    }
    return 0;
}

QList<int> PreviewPageModel::Swap(int from, int to)
{
    const int moved = DeviceAt(from);
    // A negative target is refused, but there is no upper limit; the caller must pass a window
    // that exists.
    if (moved == 0 || from == to || to < 0)
        return {};
    const int other = DeviceAt(to);
    QList<int> stopped;
    ParkedPage& parked = m_pages[m_curPage];
    // With A in window 0 and B in window 3, Swap(0, 3) puts B in 0 and A in 3, parks both and
    // returns 3, 0. If window 3 is empty, only A is parked, under 3, and only 0 is returned.
    if (other != 0) {
        m_windowDevice.insert(from, other);
        parked.insert(from, m_previewDevices.value(other));
        stopped.append(to);
    } else {
        m_windowDevice.remove(from);
    }
    m_windowDevice.insert(to, moved);
    m_videoWindows.remove(from);
    m_videoWindows.remove(to);
    parked.insert(to, m_previewDevices.value(moved));
    stopped.append(from);
    return stopped;
}
