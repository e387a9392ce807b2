#pragma once

#include <QWidget>

namespace QYkWidget {
class ITButton;
}

// The right-click menu of a device row: play or stop, device settings, cloud service, delete.
// Items only emit; the device tree acts. It is reused: items hide it, closing deletes it.
// GUI thread only.
class DevMenu : public QWidget
{
    Q_OBJECT

public:
    DevMenu(bool playing, QWidget* parent);

    // Whether the first item offers to stop (true) or to start the preview.
    void SetPlayState(bool playing);
    void SetPlayEnabled(bool on);

signals:
    void sigStartPlay();
    void sigStopPlay();
    void sigDevDetail();
    void sigCloud();
    void sigDelDev();
    // Part of the interface the device tree connects; no item emits them.
    void sigMoveGroup();
    void sigAlarmMessage();
    void sigAlarmVideo();
    void closed();
    void showed();
    void hided();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const int m_shadowWidth = 6;
    const int m_radius = 8;
    bool m_playing;
    QYkWidget::ITButton* m_play;
    QYkWidget::ITButton* m_detail;
    QYkWidget::ITButton* m_cloud;
    QYkWidget::ITButton* m_delete;
};
