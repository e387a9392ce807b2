#pragma once
// The download manager window: one row per download, newest on top, or an empty page when
// there is none, and a button that clears the list. It counts the downloads that have not
// finished. It starts and stops nothing itself: the user's requests leave as signals.
// GUI thread only.
#include "widgets/Window.h"

#include <QMap>
#include <QString>

class DownloadProgressBar;

namespace QYkWidget {
class SLayout;
class TButton;
class TitleBar;
class VBLayout;
class Widget;
}  // namespace QYkWidget

class DownloadView : public QYkWidget::Window
{
    Q_OBJECT
    Q_PROPERTY(int downloadNum READ downloadNum WRITE setDownloadNum NOTIFY downloadNumChanged)

public:
    explicit DownloadView(QWidget* parent = nullptr);

    // Adds a waiting row at the top.
    void AddDownload(int downloadId, QString fileName);
    // Closes and drops the row; the count stays.
    void RemoveDownload(int downloadId);
    // Asks for every row to be cancelled, smallest id last, and empties the list.
    void ClearAll();

    int downloadNum() const { return m_downloadNum; }
    void setDownloadNum(int downloadNum);

public slots:
    void DownloadProgress(int curSize, int sumSize, int downloadId);

signals:
    void downloadNumChanged();
    void sigOpenFile(QString& fileName);
    void sigDelFile(int downloadId);
    void sigCancelDownload(int downloadId);
    void hided();
    // closed() comes from Window when the window is closed by other means than its title bar.

private:
    void OnRowCancelled(int downloadId);
    void ChangeDownloadNum(int delta);
    void UpdateListHeight();
    void UpdatePage();
    QWidget* MakeEmptyPage();
    QWidget* MakeListPage();
    QWidget* MakeBottomBar();

    int m_downloadNum = 0;
    QMap<int, DownloadProgressBar*> m_rows;
    QYkWidget::SLayout* m_stack = nullptr;
    QYkWidget::VBLayout* m_listLayout = nullptr;
    QYkWidget::Widget* m_listWidget = nullptr;
    QYkWidget::TitleBar* m_titleBar = nullptr;
    QYkWidget::TButton* m_clearButton = nullptr;
};
