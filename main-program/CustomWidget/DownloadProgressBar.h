#pragma once

#include <QString>
#include <QWidget>

class ProgressBar;

namespace QYkWidget {
class IButton;
class Image;
class Text;
}

// One row of the download list: thumbnail, file name, percentage, bar, state and the buttons
// open folder, delete and cancel. GUI thread only.
class DownloadProgressBar : public QWidget
{
    Q_OBJECT

public:
    DownloadProgressBar(int downloadId, QString name, QWidget* parent = nullptr);

    void SetStateText(const QString& text);
    // cur and total in the same unit (bytes). cur equal to total finishes the row; a total of 0 or
    // less with any other cur shows 0 % and an empty bar.
    void SetProgress(int cur, int total);
    // Set once the row has finished; the download list reads it when a row is cancelled.
    bool IsFinished() const { return m_finished; }

signals:
    void sigCancelDownload(int downloadId);
    void sigOpenFile(QString& fileName);
    void sigDelFile(int downloadId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Finish();
    void OnCancel();
    void OnOpenFolder();

    int m_downloadId;
    QYkWidget::Image* m_thumbnail;
    QYkWidget::Text* m_nameText;
    QYkWidget::Text* m_percentText;
    QYkWidget::Text* m_stateText;
    ProgressBar* m_bar;
    QYkWidget::IButton* m_folderButton;
    QYkWidget::IButton* m_deleteButton;
    QYkWidget::IButton* m_cancelButton;
    bool m_waiting = true;
    bool m_finished = false;
};
