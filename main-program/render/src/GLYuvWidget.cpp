/*
 * Shows planar YUV 4:2:0 pictures in a QOpenGLWidget, either flat or dewarped by a
 * CExpandController. Frames and modes are stored as they arrive and take effect in paintGL, which
 * tries dewarping first, then the crop to the fisheye circle, then the aspect fit, then a plain
 * stretch. Circle marks, the black mask and debug text are painted by a PaintArea child that is
 * created on first need. While dewarping is on, a timer keeps repainting, because the controller
 * advances its motion once per Draw.
 */
#include "render/GLYuvWidget.h"

#include "render/PaintArea.h"
#include "render/YuvShaderSource.h"
#include "render/dewarp/CExpandController.h"
#ifdef VYR_PRESENT_PROBE
#include "PresentProbe.h"
#endif

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLShader>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Full-widget quad for a triangle fan: positions, then texture coordinates with
// picture row 0 at the top.
const GLfloat kQuad[16] = {
    -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f,
    0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f,
};
// The texture coordinates start behind eight position floats, at byte 32 of the vertex buffer.
constexpr int kTexCoordOffset = 8 * sizeof(GLfloat);

// Truncation to int that stays defined for the infinities and NaNs a zero radius or
// an empty widget produce.
int Trunc(float value)
{
    // This test has to come first: comparisons with NaN are false, so std::clamp would hand NaN on
    // to the int conversion, which is undefined.
    if (std::isnan(value))
        return 0;
    // Up to 2^24 a float holds every integer exactly, and the limit fits an int with room to
    // spare. An infinity ends up at plus or minus 16777216.
    constexpr float kLimit = 1 << 24;
    return int(std::clamp(value, -kLimit, kLimit));
}

// QRect's two-point constructor takes the last pixel inside the rectangle, hence the - 1. Left 10
// and width 5 give right 14; width 0 gives right = left - 1, which Qt treats as empty.
QRect RectFromCorner(int left, int top, int width, int height)
{
    return QRect(QPoint(left, top), QPoint(left + width - 1, top + height - 1));
}

}  // namespace

GLYuvWidget::GLYuvWidget(QWidget* parent)
    : QOpenGLWidget(parent)
    , m_vertexBuffer(QOpenGLBuffer::VertexBuffer)
{
    // Registration by name lets PanoMode travel through queued signal connections.
    qRegisterMetaType<GLYuvWidget::PanoMode>("GLYuvWidget::PanoMode");
    // Closing the widget deletes it, so it must live on the heap and must not be used after a
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
}

GLYuvWidget::~GLYuvWidget()
{
    // The context outlives this part of the object; its destruction must not call back.
    if (QOpenGLContext* ctx = context())
        disconnect(ctx, nullptr, this, nullptr);
    // Has to run here, while the QOpenGLWidget base still exists, because makeCurrent needs it.
    releaseGL();
    // Deleting a child takes it off the parent's child list, so QWidget's destructor does not
    // delete the overlay a second time.
    delete m_overlay;
}

// Takes the next picture. The QByteArray shares its data, so no pixels are copied here; whether
// the buffer is large enough for width and height is checked in frameDrawable at paint time.
void GLYuvWidget::SetDisplay(const QByteArray& frameBuffer, int width, int height)
{
    m_frame = frameBuffer;
    m_frameWidth = width;
    m_frameHeight = height;
    ++m_framesShown;
    // SetFrameSize is also the point where the controller passes a changed circle on to its
    // models, so a circle set by EnablePanoHY takes effect with the next frame.
    if (IsPanoHYEnabled() && m_controller)
        m_controller->SetFrameSize(width, height);
    update();
}

// With an empty frame paintGL stops after clearing to black. The last frame size is kept.
void GLYuvWidget::ClearDisplay()
{
    clearOverlayMarks();
    m_frame = QByteArray();
    update();
}

// Marks the fisheye circle on the flat picture. Picture coordinates are converted to widget
// pixels, so resizeEvent repeats the call with the stored values. Returns false while a pano mode
// is active or no frame is present.
bool GLYuvWidget::DrawCircle(int panoX, int panoY, int panoR, GLYuvWidget::PanoMode mode,
                             bool reverse, bool assistLine)
{
    if (panoActive())
        return false;
    PaintArea* overlay = ensureOverlay();
    m_reverse = reverse;
    if (m_frame.isEmpty())
        return false;
    m_mode = mode;
    m_assistLine = assistLine;
    overlay->SetAssistLine(assistLine);
    m_panoX = panoX;
    m_panoY = panoY;
    m_panoR = panoR;

    // The picture as fitted into the widget with its aspect kept.
    const float w = width();
    const float h = height();
    const float fw = m_frameWidth;
    const float fh = m_frameHeight;
    float scale;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // Widget wider than the picture: the height limits the scale and the rest is split left and
    // right. For an 800x400 widget and a 1000x1000 picture, scale is 0.4 and offsetX is 200. A
    // circle at 500, 500 with radius 500 then gets a 400 pixel square at 200, 0.
    if (w / h > fw / fh) {
        scale = h / fh;
        offsetX = (w - fw * h / fh) / 2.0f;
    } else {
        scale = w / fw;
        offsetY = (h - fh * w / fw) / 2.0f;
    }
    // Reverse turns the picture by 180 degrees, so the centre is mirrored on both axes: x 300 of a
    // 1000 wide picture becomes 700.
    const float cx = reverse ? fw - panoX : float(panoX);
    const float cy = reverse ? fh - panoY : float(panoY);
    const float r = panoR;
    const int side = Trunc(2.0f * r * scale);
    overlay->SetCircleRect(RectFromCorner(Trunc((cx - r) * scale + offsetX),
                                          Trunc((cy - r) * scale + offsetY), side, side));
    overlay->SetDrawCircle(true);
    return true;
}

// Switching the text off does not create an overlay; without one there is nothing to hide and the
// result is false.
bool GLYuvWidget::SetDebugText(bool enable, const QString& text)
{
    if (!enable) {
        if (!m_overlay)
            return false;
        m_overlay->SetDebugText(false, QString());
        return true;
    }
    ensureOverlay()->SetDebugText(true, text);
    return true;
}

bool GLYuvWidget::ClearDraw()
{
    if (panoActive())
        return false;
    clearOverlayMarks();
    return true;
}

// Read by paintGL when no pano mode is on. No repaint is requested, so the change shows with the
// next one.
void GLYuvWidget::SetScale(bool enable)
{
    m_scale = enable;
}

// Switches to the undistorted crop around the fisheye circle. The dewarping timer is not stopped
// here; timerEvent ends it once it finds dewarping off.
void GLYuvWidget::EnablePano(GLYuvWidget::PanoMode mode, int panoX, int panoY, int panoR,
                             bool reverse, bool assistLine)
{
    // An overlay is created just for the assist lines. One that already exists is reused and also
    // blacks out everything beyond the circle.
    if (assistLine)
        ensureOverlay();
    m_mode = mode;
    m_panoX = panoX;
    m_panoY = panoY;
    m_panoR = panoR;
    m_panoEnabled = true;
    m_panoHYEnabled = false;
    m_reverse = reverse;
    m_assistLine = assistLine;
    if (m_overlay) {
        m_overlay->SetMask(true);
        // updateCropCircle reads the mode, circle and assist flag from the members, so they must
        // be stored before this call, and it needs an overlay.
        updateCropCircle();
    }
    update();
}

// Switches to dewarping. Before initializeGL there is no controller; the circle then waits in the
// members until createController hands it over.
void GLYuvWidget::EnablePanoHY(GLYuvWidget::PanoMode mode, int panoX, int panoY, int panoR)
{
    m_panoX = panoX;
    m_panoY = panoY;
    m_panoR = panoR;
    if (m_controller)
        m_controller->SetPanoCircle(mode, float(panoX), float(panoY), float(panoR));
    m_panoEnabled = true;
    m_panoHYEnabled = true;
    // Without this, a repeated call would leave the previous timer running with its id lost.
    if (m_timerId != 0)
        killTimer(m_timerId);
    // 20 ms asks for about 50 repaints a second, so views keep gliding even when no new frame
    // arrives.
    m_timerId = startTimer(20, Qt::CoarseTimer);
    m_mode = mode;
    m_reverse = false;
    m_assistLine = false;
    if (m_overlay) {
        // Mask and circle belong to the flat picture and would cover the dewarped views. Debug
        // text stays.
        m_overlay->SetMask(false);
        m_overlay->SetDrawCircle(false);
    }
    update();
}

// Returns 0 when the controller takes the mode, and the mode itself when it refuses or does not
// exist yet.
int GLYuvWidget::SetExpandModeHY(int mode)
{
    if (!m_controller)
        return mode;
    return m_controller->RequestExpandMode(mode);
}

void GLYuvWidget::DisablePano()
{
    m_panoEnabled = false;
    m_panoHYEnabled = false;
    if (m_overlay)
        m_overlay->SetMask(false);
    update();
}

void GLYuvWidget::initializeGL()
{
    initializeOpenGLFunctions();
    // A new context (the widget moved to another window) gets fresh objects; the old
    // ones go with the old context.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &GLYuvWidget::releaseGL,
            Qt::UniqueConnection);

    // A non-null m_program stands for the whole set of GL objects: paintGL and releaseGL test just
    // this pointer.
    m_program = new QOpenGLShaderProgram(this);
    auto* vertexShader = new QOpenGLShader(QOpenGLShader::Vertex, m_program);
    vertexShader->compileSourceCode(YuvShaderSource::kVertex);
    auto* fragmentShader = new QOpenGLShader(QOpenGLShader::Fragment, m_program);
    if (!fragmentShader->compileSourceCode(YuvShaderSource::kFragment)) {
        // OpenGL ES wants a default float precision in fragment shaders.
        fragmentShader->compileSourceCode(QByteArray("precision mediump float;\n") +
                                          YuvShaderSource::kFragment);
    }
    m_program->addShader(vertexShader);
    m_program->addShader(fragmentShader);
    m_program->link();
    m_program->bind();

    for (int i = 0; i < 3; ++i) {
        // The QOpenGLTexture objects supply the texture names; their storage is allocated by
        // glTexImage2D in uploadPlanes.
        m_textures[i] = new QOpenGLTexture(QOpenGLTexture::Target2D);
        m_textures[i]->create();
        m_textureIds[i] = m_textures[i]->textureId();
        glBindTexture(GL_TEXTURE_2D, m_textureIds[i]);
        glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
        // GL's default minifying filter expects mipmaps. uploadPlanes fills level 0 alone, so
        // without a plain linear filter the textures would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering at the border from mixing in pixels of the opposite
        // edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    // If creation fails, m_bufferCreated stays false: bindQuad then reads the quad from client
    // memory and the controller draws from arrays.
    if (m_vertexBuffer.create()) {
        m_bufferCreated = true;
        m_vertexBuffer.bind();
        m_vertexBuffer.allocate(kQuad, sizeof(kQuad));
        m_vertexBuffer.release();
    }
    // Comes last because it passes on the texture names and the buffer flag set above.
    createController();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// The context must be current.
void GLYuvWidget::createController()
{
    // The controller gets plain copies of the texture names, so it has to be replaced whenever the
    // textures are.
    m_controller = new CExpandController(m_program, int(m_textureIds[0]), int(m_textureIds[1]),
                                         int(m_textureIds[2]));
    m_controller->InitModels();
    m_controller->InitGLFunctions();
    // InitModels has already entered mode 0. Mode 1 puts the transit model into the region, and
    // the return to mode 0 lands it or turns it round, depending on the state it reports.
    m_controller->RequestExpandMode(1);
    m_controller->RequestExpandMode(0);
    // The widget may already have its final size, in which case no resize event would tell the
    // controller.
    m_controller->SetViewSize(width(), height());
    m_controller->SetBuffersAvailable(m_bufferCreated);
    // Dewarping switched on before the context existed gets its circle now.
    if (IsPanoHYEnabled())
        m_controller->SetPanoCircle(m_mode, float(m_panoX), float(m_panoY), float(m_panoR));
}

// Returns the widget to its initial state without giving up the context: program, textures and
// quad buffer stay.
void GLYuvWidget::Reset()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    delete m_overlay;
    m_overlay = nullptr;
    m_frame = QByteArray();
    m_frameWidth = m_frameHeight = 0;
    m_framesShown = 0;
    m_scale = false;
    m_panoEnabled = m_panoHYEnabled = false;
    m_mode = PanoModeInstall2;
    m_reverse = false;
    m_assistLine = false;
    m_panoX = m_panoY = m_panoR = 0;
    m_lastX = m_lastY = 0;
    // The dewarping models keep views, zoom and mode: a fresh controller forgets them.
    if (m_controller) {
        // The members above are already cleared, so createController finds dewarping off and sends
        // no circle. The context must be current because the controller works with GL objects.
        makeCurrent();
        delete m_controller;
        createController();
        doneCurrent();
    }
    update();
}

void GLYuvWidget::paintGL()
{
    // Cleared before any early return, so borders, an empty frame and a frame of the wrong size
    // all show as black.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_frame.isEmpty() || !m_program)
        return;

    if (IsPanoHYEnabled()) {
        paintDewarped();
        return;
    }
    if (m_panoEnabled) {
        setCropViewport();
    } else if (m_scale) {
        const float w = width();
        const float h = height();
        const float fw = m_frameWidth;
        const float fh = m_frameHeight;
        float vw = w;
        float vh = h;
        // Fits the picture with its aspect kept. An 800x600 widget and a 1920x1080 picture give vh
        // = 800 * 1080 / 1920 = 450, centred with 75 pixels free above and below.
        if (w / h > fw / fh)
            vw = h * fw / fh;
        else
            vh = w * fh / fw;
        setViewport((w - vw) * 0.5f, (h - vh) * 0.5f, vw, vh);
    } else {
        setViewport(0.0f, 0.0f, width(), height());
    }

    // Uniforms keep their values between draws and the dewarping models use the same program, so
    // the flat path sets its switches on each paint.
    m_program->bind();
    m_program->setUniformValue("isDrawBoundV", GLint(false));
    m_program->setUniformValue("isDrawBoundF", GLint(false));
    m_program->setUniformValue("isPixelTypeRGB", GLint(false));
    m_program->setUniformValue("isDirectDrawV", GLint(true));
    m_program->setUniformValue("isPixelTypeYUV420P", GLint(true));
    bindQuad();
    if (frameDrawable()) {
        uploadPlanes();
        // Samplers take texture unit numbers, not texture names; 0, 1 and 2 match the units used
        // in uploadPlanes.
        m_program->setUniformValue("texY", 0);
        m_program->setUniformValue("texU", 1);
        m_program->setUniformValue("texV", 2);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
#ifdef VYR_PRESENT_PROBE
        PresentProbe::Drawn(static_cast<QOpenGLWidget*>(this), m_frame.constData(), std::size_t(m_frame.size()));
#endif
    }
    // A buffer left bound would turn later client-memory pointers into offsets within it.
    if (m_bufferCreated)
        m_vertexBuffer.release();
}

void GLYuvWidget::paintDewarped()
{
    m_program->bind();
    // With direct drawing off, the vertex shader applies the matrices instead of passing the quad
    // through.
    m_program->setUniformValue("isDirectDrawV", GLint(false));
    m_program->setUniformValue("isPixelTypeRGB", GLint(false));
    m_program->setUniformValue("isPixelTypeYUV420P", GLint(true));
    if (!frameDrawable() || !m_controller)
        return;
    uploadPlanes();
    m_controller->Draw();
}

void GLYuvWidget::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, as QOpenGLWidget handles its framebuffer and resizeGL there.
    QOpenGLWidget::resizeEvent(event);
    if (m_controller)
        m_controller->SetViewSize(width(), height());
    if (!m_overlay)
        return;
    // The overlay is in no layout, so it has to follow the widget's size by hand. Its circle is
    // kept in widget pixels and must be worked out anew below.
    m_overlay->resize(size());
    if (!m_overlay->isVisible())
        return;
    if (panoActive())
        updateCropCircle();
    else
        DrawCircle(m_panoX, m_panoY, m_panoR, m_mode, m_reverse, m_assistLine);
}

bool GLYuvWidget::steersController() const
{
    return IsPanoHYEnabled() && m_controller;
}

void GLYuvWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (steersController())
            m_controller->OnMouseButton(true, event->x(), event->y());
        // Recorded even when dewarping is off, so that the flick test in mouseMoveEvent has a
        // start point.
        m_lastX = event->x();
        m_lastY = event->y();
    }
    // QWidget's handler ignores the event, which lets it travel on to the parent widget.
    QWidget::mousePressEvent(event);
}

void GLYuvWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && steersController())
        m_controller->OnMouseButton(false, event->x(), event->y());
    QWidget::mouseReleaseEvent(event);
}

void GLYuvWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && steersController())
        m_controller->OnDoubleClick(event->x(), event->y());
    QWidget::mouseDoubleClickEvent(event);
}

// A move of more than 5 % of the widget in one event is a flick: the views keep gliding.
void GLYuvWidget::mouseMoveEvent(QMouseEvent* event)
{
    // buttons() tells what is held down; button() is NoButton for a move event.
    if ((event->buttons() & Qt::LeftButton) && steersController()) {
        const float x = event->x();
        const float y = event->y();
        m_controller->OnMouseDrag(x, y);
        m_controller->UpdateHover(x, y);
        const float dx = x - m_lastX;
        const float dy = y - m_lastY;
        // In an 800 pixel wide widget the limit is 40: a step of 41 pixels within one event starts
        // the glide, a step of 40 does not.
        if (std::fabs(dx) / width() > 0.05f || std::fabs(dy) / height() > 0.05f)
            m_controller->OnFastMove(dx, dy);
        m_lastX = event->x();
        m_lastY = event->y();
    }
    QWidget::mouseMoveEvent(event);
}

void GLYuvWidget::wheelEvent(QWheelEvent* event)
{
    // Qt reports eighths of a degree, so one notch of a common mouse wheel is 120.
    if (steersController())
        m_controller->OnWheel(float(event->angleDelta().y()));
    QWidget::wheelEvent(event);
}

void GLYuvWidget::enterEvent(QEvent* event)
{
    emit sigEnter();
    QWidget::enterEvent(event);
}

void GLYuvWidget::leaveEvent(QEvent* event)
{
    emit sigLeave();
    QWidget::leaveEvent(event);
}

void GLYuvWidget::timerEvent(QTimerEvent* event)
{
    // Other timers belong to the base class. The test for 0 covers the time when no repaint timer
    // runs.
    if (event->timerId() != m_timerId || m_timerId == 0) {
        QOpenGLWidget::timerEvent(event);
        return;
    }
    if (IsPanoHYEnabled()) {
        update();
    } else {
        // The timer ends itself on the first tick after dewarping was switched off by DisablePano
        // or EnablePano.
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

bool GLYuvWidget::frameDrawable() const
{
    if (m_frameWidth <= 0 || m_frameHeight <= 0)
        return false;
    // Luma takes width * height bytes and the two chroma planes half as much again: 1920x1080
    // needs 3110400 bytes. The 64-bit product cannot overflow for large sizes, and a longer buffer
    // is accepted.
    return qint64(m_frame.size()) >= qint64(m_frameWidth) * m_frameHeight * 3 / 2;
}

PaintArea* GLYuvWidget::ensureOverlay()
{
    if (!m_overlay) {
        m_overlay = new PaintArea(this);
        m_overlay->setGeometry(0, 0, width(), height());
        // A child created after its parent became visible stays hidden until it is shown
        // explicitly.
        m_overlay->show();
    }
    return m_overlay;
}

// Switches the marks off but keeps the overlay for later use.
void GLYuvWidget::clearOverlayMarks()
{
    if (!m_overlay)
        return;
    m_overlay->SetMask(false);
    m_overlay->SetDrawCircle(false);
    m_overlay->SetAssistLine(false);
    m_overlay->SetDebugText(false, QString());
}

// The overlay's circle square for the crop: the circle spans the widget's smaller side
// (mode 0), or the width unless the picture's vertical extent around the centre limits
// it (mode 1).
void GLYuvWidget::updateCropCircle()
{
    const int w = width();
    const int h = height();
    int side = std::min(w, h);
    if (m_mode == PanoModeInstall1) {
        side = w;
        const float fh = m_frameHeight;
        // Twice the larger distance from the centre to the top or bottom edge, so the whole
        // picture height fits with the centre in the middle. Reverse merely swaps the two
        // distances and needs no case here.
        const float extent = 2.0f * std::max(float(m_panoY), fh - m_panoY);
        const float diameter = 2.0f * m_panoR;
        // With a 1080 high picture, centre y 500 and radius 540, extent is 1160 and diameter 1080.
        // An 800x600 widget (1.33 against 0.93) is limited by height: side = 1080 * 600 / 1160 =
        // 558.
        if (float(w) / h > diameter / extent)
            side = Trunc(diameter * h / extent);
    }
    m_overlay->SetCircleRect(RectFromCorner((w - side) / 2, (h - side) / 2, side, side));
    m_overlay->SetAssistLine(m_assistLine);
}

// Places the picture so that the fisheye circle's centre lands in the widget's centre.
void GLYuvWidget::setCropViewport()
{
    const float w = width();
    const float h = height();
    const float fw = m_frameWidth;
    const float fh = m_frameHeight;
    const float cx = m_reverse ? fw - m_panoX : float(m_panoX);
    const float cy = m_reverse ? fh - m_panoY : float(m_panoY);
    const float diameter = 2.0f * m_panoR;
    float vw;
    float vh;
    // Scales the picture until the circle's diameter equals the widget's smaller side. A 1000x1000
    // picture with radius 400 in an 800x600 widget gives vh = 600 * 1000 / 800 = 750, and the
    // circle measures 800 * 0.75 = 600.
    if (m_mode == PanoModeInstall2) {
        if (w > h) {
            vh = h * fh / diameter;
            vw = fw * vh / fh;
        } else {
            vw = w * fw / diameter;
            vh = fh * vw / fw;
        }
    } else {
        const float extent = 2.0f * std::max(cy, fh - cy);
        if (w / h > diameter / extent) {
            vh = h * fh / extent;
            vw = fw * vh / fh;
        } else {
            vw = w * fw / diameter;
            vh = fh * vw / fw;
        }
    }
    // Starts from a centred picture and shifts it by the circle's scaled distance from the
    // picture's middle. In the same example, centre x 550 gives 25 - 50 * 0.75 = -12.5, and -12.5
    // + 550 * 0.75 = 400 is the widget's middle.
    const float x = (w - vw) * 0.5f - (cx - fw * 0.5f) * (vw * 0.5f) / (fw * 0.5f);
    // The sign is the opposite of x because GL counts y from the bottom while picture rows count
    // from the top.
    const float y = (cy - fh * 0.5f) * (vh * 0.5f) / (fh * 0.5f) + (h - vh) * 0.5f;
    setViewport(x, y, vw, vh);

    if (m_assistLine && m_overlay) {
        const int left = Trunc(x);
        const int top = Trunc(y);
        const int rectHeight = m_mode == PanoModeInstall2 ? Trunc(vh) : height() - 2 * top;
        m_overlay->SetViewRect(RectFromCorner(left, top, Trunc(vw), rectHeight));
    }
}

// Geometry is in widget pixels; the framebuffer may have more on high-density screens.
void GLYuvWidget::setViewport(float x, float y, float width, float height)
{
    const float ratio = float(devicePixelRatioF());
    // Scaled before truncation: at ratio 1.5 a width of 101 becomes 151.
    glViewport(Trunc(x * ratio), Trunc(y * ratio), Trunc(width * ratio), Trunc(height * ratio));
}

void GLYuvWidget::bindQuad()
{
    m_program->enableAttributeArray("vertexIn");
    m_program->enableAttributeArray("textureIn");
    if (m_bufferCreated) {
        // With a buffer bound, the attribute calls take byte offsets into it instead of addresses.
        m_vertexBuffer.bind();
        m_program->setAttributeBuffer("vertexIn", GL_FLOAT, 0, 2);
        m_program->setAttributeBuffer("textureIn", GL_FLOAT, kTexCoordOffset, 2);
    } else {
        m_program->setAttributeArray("vertexIn", kQuad, 2);
        m_program->setAttributeArray("textureIn", kQuad + 8, 2);
    }
}

// Tightly packed rows: chroma rows of odd length are read exactly, never past the plane.
void GLYuvWidget::uploadPlanes()
{
    // Layout of the frame: the full luma plane, then two chroma planes of a quarter of its size.
    // At 1920x1080 they start at bytes 2073600 and 2592000.
    const auto* data = reinterpret_cast<const uchar*>(m_frame.constData());
    const qint64 lumaSize = qint64(m_frameWidth) * m_frameHeight;
    const int chromaWidth = m_frameWidth >> 1;
    const int chromaHeight = m_frameHeight >> 1;
    const struct {
        const uchar* pixels;
        int width;
        int height;
    } planes[3] = {
        {data, m_frameWidth, m_frameHeight},
        {data + lumaSize, chromaWidth, chromaHeight},
        {data + lumaSize * 5 / 4, chromaWidth, chromaHeight},
    };
    // The default alignment of 4 would make GL expect padding after rows whose length is not a
    // multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, m_textureIds[i]);
        // Storage is specified anew for each frame, so a changed picture size needs no handling of
        // its own. Luminance puts the byte into the red channel the shader reads.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, planes[i].width, planes[i].height, 0,
                     GL_LUMINANCE, GL_UNSIGNED_BYTE, planes[i].pixels);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Called when the context is about to go and from the destructor; whichever comes second finds
// m_program null and returns.
void GLYuvWidget::releaseGL()
{
    if (!m_program)
        return;
    // The names can be deleted only in the context they belong to.
    makeCurrent();
    if (m_bufferCreated) {
        m_vertexBuffer.destroy();
        m_bufferCreated = false;
    }
    for (int i = 0; i < 3; ++i) {
        m_textures[i]->destroy();
        delete m_textures[i];
        m_textures[i] = nullptr;
        m_textureIds[i] = 0;
    }
    // The controller keeps a pointer to the program, so it goes first.
    delete m_controller;
    m_controller = nullptr;
    delete m_program;
    m_program = nullptr;
    doneCurrent();
}
