#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

// A frame animation cut from one horizontal strip of square frames, one frame every 20 ms. The
// widget is a square as high as the strip. GUI thread only.
class LoadingWidget : public QWidget
{
    Q_OBJECT

public:
    // Plays the first frameCount frames of the strip (no more than the strip holds); does not start.
    LoadingWidget(const QString& strip, int frameCount, QWidget* parent = nullptr);

    // Replaces the frames; a running animation keeps its timer and frame index.
    void SetImage(const QString& strip, int frameCount);
    // Begins again at the first frame.
    void Start();
    void Stop();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void CutFrames(const QString& strip);
    int PlayedFrames() const;
    // The strip's frames, cut on first use.
    const QList<QPixmap>& Frames();

    int m_timerId = 0;
    int m_frameIndex = 0;
    int m_frameCount;
    QString m_strip;
    int m_stripFrames = 0;  // as read from the strip's header
    bool m_framesCut = false;
    QList<QPixmap> m_frames;
};
