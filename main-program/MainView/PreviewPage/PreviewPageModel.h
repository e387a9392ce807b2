#pragma once

#include "CustomLayout.h"
#include "LayoutWindow.h"
#include "deviceinfo/DeviceInfo.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QVariantMap>
#include <QVector>

// The live preview page's bookkeeping: which device each window of the shown page holds, which
// windows show video, the devices parked on the other pages, the page numbers and the
// arrangement (an N x N grid or a custom layout) that fixes how many windows a page has.
// Window indices are the preview windows' own, 0..24; pages are numbered from 1. A device stands
// in at most one window. The model starts nothing: its callers stop and start the sessions of
// the windows it names. Any one thread at a time.
class PreviewPageModel
{
public:
    using Info = YK::Protocol::Device::Info;
    using ParkedPage = QMap<int, Info>;  // window -> device record

    static constexpr int kMaxGridSize = 5;
    static constexpr int kWindowCount = kMaxGridSize * kMaxGridSize;

    // Arrangement. A grid of gridSize x gridSize windows (clamped to 1..5).
    void SetGrid(int gridSize);
    // Takes the layout only when it is usable and places at least one window; otherwise the
    // arrangement stays as it is and false comes back.
    bool SetCustomLayout(const QVariantMap& layout);
    bool IsCustom() const { return m_custom; }
    int GridSize() const { return m_gridSize; }
    const CustomLayout& Layout() const { return m_layout; }
    // Where each window of a page goes, window k at element k.
    QVector<LayoutWindow> Windows() const;
    int WindowsPerPage() const { return m_windowsPerPage; }

    // The shown page.
    const QMap<int, int>& WindowDevices() const { return m_windowDevice; }
    const QMap<int, int>& VideoWindows() const { return m_videoWindows; }
    const QMap<int, Info>& Devices() const { return m_previewDevices; }
    // 0 when the window is empty.
    int DeviceAt(int window) const { return m_windowDevice.value(window, 0); }
    // -1 when the device is in no window of the shown page.
    int WindowOf(int devId) const;
    // device id -> window, the inverse of WindowDevices().
    QMap<int, int> Placement() const;
    // The lowest window of the page without a device, -1 when the page is full.
    int NextFreeWindow() const;
    bool IsPageFull() const { return m_windowDevice.size() >= m_windowsPerPage; }

    // Puts a device live in a window (a start from the tree or a log-in result); a device shown
    // elsewhere on the page leaves its old window. Returns that old window, -1 when none.
    int Place(int window, const Info& info);
    // The window drew its first picture; ignored for an empty window.
    void MarkVideo(int window);
    // The window's session ended: it holds no device any more.
    void ClearWindow(int window);
    // Drops a window that names device 0, so it counts as empty.
    void DropEmptyEntry(int window);
    // Replaces the stored record of a device the page knows; others are ignored.
    void UpdateDevice(const Info& info);
    // The window's device is parked under the shown page, to be started again by Continue().
    void ParkWindow(int window);
    // The device leaves every parked page.
    void ForgetDevice(int devId);
    // Every window and parked page emptied; page 1 shows. The page count stays for the caller
    // to recount with Redistribute().
    void Clear();

    // Pages.
    int CurrentPage() const { return m_curPage; }
    int PageCount() const { return m_pageCount; }
    const QMap<int, ParkedPage>& Pages() const { return m_pages; }
    void SetCurrentPage(int page);
    // One more page past the last (a start from the tree onto a full last page).
    void AddPage() { ++m_pageCount; }
    void DropLastPage();
    bool HasPageEntry(int page) const { return m_pages.contains(page); }

    // Parks every live device of the shown page under the current page and empties the shown
    // page. Returns the windows whose sessions must stop, ascending.
    QList<int> Park();
    // Makes the devices parked on the current page live again in their windows and empties the
    // page's parked entry (the entry stays). Returns the windows to start, ascending.
    QList<QPair<int, Info>> Continue();
    // Spreads every parked device over pages of WindowsPerPage() windows, pages then windows in
    // order, and recounts the pages (at least one).
    void Redistribute();
    // Turns one page after the shown page was parked; a page left without devices is removed
    // first, so "next" from it shows the page that followed under the same number.
    void TurnPage(bool next);
    // The page from 2 on whose window 0 holds the device, 0 when none.
    int PageStartingWith(int devId) const;

    // Drag of the device in window from onto window to: a swap when to is occupied, else a move.
    // Both windows' devices are parked for a restart; returns the windows whose sessions stop.
    // Nothing happens (empty result) when from is empty or equals to.
    QList<int> Swap(int from, int to);

private:
    bool m_custom = false;
    int m_gridSize = 2;
    CustomLayout m_layout;
    int m_windowsPerPage = 4;

    QMap<int, int> m_windowDevice;
    QMap<int, int> m_videoWindows;
    QMap<int, Info> m_previewDevices;
    QMap<int, ParkedPage> m_pages;
    int m_curPage = 1;
    int m_pageCount = 1;
};
