#pragma once

#include "render/GLYuvWidget.h"
#include "widgets/Widget.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>

#include <array>

class DateTimeHint;
class LoadingWidget;
class QPropertyAnimation;
class RecordHint;
class TextHintWidget;

namespace QYkWidget {
class IButton;
class Image;
class SLayout;
class TButton;
class Text;
}  // namespace QYkWidget

// One window of the live-preview grid. It shows pages (idle, connecting, failed, poor network,
// video), the device's name and online tag, the focus frame, the recording badge, the talk
// indicator, the pan-tilt arrows and short toasts, and reports clicks as signals. It holds no
// stream and talks to no worker: the preview page drives it. GUI thread only.
class PreviewWidget : public QYkWidget::Widget
{
    Q_OBJECT
    Q_PROPERTY(bool isFocus READ isFocus WRITE setIsFocus NOTIFY isFocusChanged)
    Q_PROPERTY(double borderOpacity READ borderOpacity WRITE setBorderOpacity NOTIFY borderOpacityChanged)
    Q_PROPERTY(int currentPage READ CurrentPage)
    Q_PROPERTY(qint64 framesShown READ FramesShown)

public:
    // Why the failed page shows; carried by sigFailedBtnPressed.
    enum FailedType {
        ConnectionFailed = 0,
        WrongCredentials = 1,
        NoPassword = 2,
    };
    Q_ENUM(FailedType)

    enum PtzDirection {
        PtzLeft = 0,
        PtzRight = 1,
        PtzUp = 2,
        PtzDown = 3,
    };
    Q_ENUM(PtzDirection)

    // The pages of the stack, by index.
    enum Page {
        IdlePage = 0,
        ConnectingPage = 1,
        FailedPage = 2,
        PoorNetworkPage = 3,
        VideoPage = 4,
    };

    // The grid mode that asks for the compact form; the page passes the grid side 1 to 5.
    static constexpr int kCompactMode = 8;

    explicit PreviewWidget(QWidget* parent = nullptr);

    bool isFocus() const { return m_isFocus; }
    // Always emits isFocusChanged.
    void setIsFocus(bool on);
    double borderOpacity() const { return m_borderOpacity; }
    void setBorderOpacity(double value);

    // The page that was last recorded as current (Page).
    int CurrentPage() const { return m_currentPage; }
    int PreviewArea() const { return m_previewArea; }
    // Frames handed to the video since the window was made: a stalled stream stops counting.
    qint64 FramesShown() const { return m_framesShown; }

    void SetPreviewArea(int previewArea);
    // Emits isFocusChanged only when the value changes.
    void SetFocus(bool focus);
    // Adapts the overlays to the page's grid mode (the grid side, or kCompactMode).
    void SetPreviewMode(int mode);
    void ShowConnecting();
    // True while the stack shows the connecting page.
    bool IsConnecting() const;
    // One I420 frame; dropped while the window is idle.
    void SetDisplay(QByteArray frameBuffer, int width, int height);
    // The device's time text over the video.
    void SetTimeHint(QString time);
    // Shows the failed page for type 0..2 (FailedType); another value is ignored.
    void SetFailedType(int type, int previewMode);
    void SetDeviceName(QString name);
    // 1 online, 0 offline.
    void SetDeviceOnlineState(int onlineState);

    // The dewarping calls of the video widget; without a video widget they do nothing.
    void EnablePanoHY(GLYuvWidget::PanoMode mode, int panoX, int panoY, int panoR);
    void DisablePano();
    void SetExpandModeHY(int mode);
    bool IsPanoHYEnabled() const;

    void OpenPtz();
    // Shown arrows stay until the pointer leaves the window.
    void ClosePtz();

    void StartRecord(int min, int sec);
    void StartRecord();
    // Ends the badge and shows the recording toast with the picture.
    void StopRecord(QImage& image, int mode);
    // Ends the badge without a toast.
    void StopRecord();
    void ScreenshotSuc(QImage& image, int mode);
    void StartIntercom(int mode);
    void StopIntercom();
    void PlayingHere(int previewMode);
    // Back to idle; the focus, the failed type, the online state and the grid mode stay.
    void StopPlay();
    // The next frame shows the video but the connecting animation runs on for 1500 ms.
    void RestartPreview();

signals:
    void isFocusChanged();
    void borderOpacityChanged();
    // Any mouse button pressed on the window, before the press is passed on.
    void pressed();
    void sigDoubleClick();
    void sigFailedBtnPressed(PreviewWidget::FailedType type);
    // 200 ms after the mouse goes down on an arrow, every 200 ms while held, and once on release.
    void sigPtzCtr(PreviewWidget::PtzDirection direction);
    // Declared for the page; the window raises it on no event.
    void sigRestartPreview(int previewArea);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QWidget* MakeIdlePage();
    QWidget* MakeConnectingPage();
    QWidget* MakeFailedPage();
    QWidget* MakePoorNetworkPage();
    TextHintWidget* MakeLabel();
    void MakeArrows();
    void onIsFocusChanged();

    bool IsCompact() const { return m_gridMode == kCompactMode; }
    bool ShowsPage(int page) const;
    void ShowPage(int page);
    void SetTag(const QString& color, const QString& text);
    void RaiseLabels();
    // The arrow set for the grid mode (0 normal, 1 small) and the margin that goes with it.
    void SetArrowSet(int index, int margin);
    void PlaceArrows();
    void ApplyTimeHintMode();
    QString TalkStrip() const;
    void PlaceByIndicatorRule(QWidget* widget) const;
    void MoveBadge();
    void ShowToast(const QStringList& texts, const QImage& image, int mode);
    void DeleteTalkIndicator();

    // Page state.
    int m_currentPage = IdlePage;
    qint64 m_framesShown = 0;
    int m_failedType = ConnectionFailed;
    int m_gridMode = 4;
    bool m_idle = true;
    bool m_ptzOpen = false;
    bool m_talking = false;
    int m_onlineState = 0;
    int m_arrowMargin = 10;
    int m_timeMargin = 10;
    int m_previewArea = 0;
    int m_language;
    bool m_isFocus = false;
    double m_borderOpacity = 0.0;
    bool m_restartPending = false;
    int m_restartTimerId = 0;
    int m_poorNetworkTimerId = 0;

    // Children.
    QYkWidget::SLayout* m_stack = nullptr;
    LoadingWidget* m_connecting = nullptr;
    QYkWidget::Image* m_failedIcon = nullptr;
    QYkWidget::Text* m_failedText = nullptr;
    QYkWidget::TButton* m_failedButton = nullptr;
    TextHintWidget* m_onlineTag = nullptr;
    TextHintWidget* m_nameLabel = nullptr;
    QPropertyAnimation* m_borderAnimation = nullptr;
    // Left, right, up, down (PtzDirection); made by the first ShowConnecting.
    std::array<QYkWidget::IButton*, 4> m_arrows{};
    // Made on the first frame, deleted by StopPlay.
    QPointer<GLYuvWidget> m_video;
    QPointer<DateTimeHint> m_timeHint;
    QPointer<LoadingWidget> m_talkIndicator;
    // Deletes itself when stopped.
    QPointer<RecordHint> m_recordHint;
};
