#pragma once
// Video surface of every player: keeps the last decoded I420 picture and draws it with
// OpenGL, converting YUV to RGB in the fragment shader. Display modes:
//   plain        the whole picture stretched over the widget, or letterboxed (SetScale);
//   circle crop  (EnablePano) the picture placed so that the fisheye circle fills the
//                widget, with the PaintArea overlay masking outside the circle;
//   dewarping    (EnablePanoHY) both pano flags set; drawn through the dewarping
//                controller, which the left button and the wheel steer.
// Every method runs on the GUI thread.
#include <QByteArray>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QString>

class CExpandController;
class PaintArea;
class QOpenGLShaderProgram;
class QOpenGLTexture;

class GLYuvWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
    Q_PROPERTY(qint64 framesShown READ FramesShown)
    Q_PROPERTY(bool dewarping READ IsPanoHYEnabled)

public:
    // Fisheye mounting as the dewarping and the circle crop tell it apart: mode 0 for a
    // device of installation mode 2, mode 1 for installation mode 1.
    enum PanoMode {
        PanoModeInstall2 = 0,
        PanoModeInstall1 = 1,
    };
    Q_ENUM(PanoMode)

    explicit GLYuvWidget(QWidget* parent = nullptr);
    ~GLYuvWidget() override;

    // True while the dewarping mode is on.
    bool IsPanoHYEnabled() const { return m_panoEnabled && m_panoHYEnabled; }
    // Chooses the expand mode (0 to 13) of the dewarping; 0 when taken, the mode itself
    // when refused. The mode lives in the controller and survives DisablePano.
    int SetExpandModeHY(int mode);
    // The dewarping controller of the current GL context; null before the first paint.
    CExpandController* Controller() const { return m_controller; }
    // The last left-button press in widget pixels.
    QPoint LastPressPoint() const { return QPoint(m_lastX, m_lastY); }
    // The id of the 20 ms repaint timer of the dewarping mode; 0 when none.
    int RepaintTimerId() const { return m_timerId; }
    // How many pictures SetDisplay was given since the widget was made or reset.
    qint64 FramesShown() const { return m_framesShown; }

signals:
    void sigEnter();
    void sigLeave();

public slots:
    // Keeps frameBuffer by reference (no copy) and schedules a repaint. A buffer shorter
    // than width * height * 3 / 2 is kept but paints black.
    void SetDisplay(const QByteArray& frameBuffer, int width, int height);
    // Drops the picture and the overlay marks; the next paint is black.
    void ClearDisplay();
    // Outlines the fisheye circle over the picture as fitted into the widget. False
    // while a panorama mode is on or without a picture.
    bool DrawCircle(int panoX, int panoY, int panoR, GLYuvWidget::PanoMode mode = PanoModeInstall2,
                    bool reverse = false, bool assistLine = false);
    // Text box over the picture; disabling it is false when there is no overlay.
    bool SetDebugText(bool enable, const QString& text = QString());
    // Overlay marks off, picture kept. False while a panorama mode is on.
    bool ClearDraw();
    // Keep the picture's aspect ratio in plain mode, from the next paint on.
    void SetScale(bool enable = true);
    // Circle crop around (panoX, panoY) of radius panoR, in picture pixels.
    void EnablePano(GLYuvWidget::PanoMode mode, int panoX, int panoY, int panoR,
                    bool reverse = false, bool assistLine = false);
    // Dewarping of the circle around (panoX, panoY) of radius panoR; a 20 ms timer keeps
    // repainting so that the views can animate.
    void EnablePanoHY(GLYuvWidget::PanoMode mode, int panoX, int panoY, int panoR);
    // Back to the plain picture from either panorama mode.
    void DisablePano();
    // Back to the state of a new widget (no picture, overlay, panorama, scaling or
    // dewarping state) while keeping the GL context, which is slow to make again.
    void Reset();

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool panoActive() const { return m_panoEnabled || m_panoHYEnabled; }
    bool steersController() const;
    bool frameDrawable() const;
    PaintArea* ensureOverlay();
    void clearOverlayMarks();
    void updateCropCircle();
    void setCropViewport();
    void setViewport(float x, float y, float width, float height);
    void bindQuad();
    void paintDewarped();
    void uploadPlanes();
    void releaseGL();
    void createController();

    bool m_bufferCreated = false;
    bool m_scale = false;
    bool m_panoEnabled = false;
    bool m_panoHYEnabled = false;
    PanoMode m_mode = PanoModeInstall2;
    bool m_reverse = false;
    PaintArea* m_overlay = nullptr;
    int m_panoX = 0;
    int m_panoY = 0;
    int m_panoR = 0;
    bool m_assistLine = false;
    QOpenGLShaderProgram* m_program = nullptr;
    QOpenGLBuffer m_vertexBuffer;
    QOpenGLTexture* m_textures[3] = {nullptr, nullptr, nullptr};
    GLuint m_textureIds[3] = {0, 0, 0};
    QByteArray m_frame;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    CExpandController* m_controller = nullptr;
    int m_timerId = 0;
    qint64 m_framesShown = 0;
    int m_lastX = 0;
    int m_lastY = 0;
};
