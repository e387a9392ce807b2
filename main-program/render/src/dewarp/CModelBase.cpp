/*
 * Holds the state the view models share, such as angles, zoom, speeds, input deltas and matrices,
 * and turns it into OpenGL draws. The input methods record what happened; a draw enters through
 * PrepareDraw, which has SetupCamera and UpdateMatrix bring camera and matrices up to date.
 * Drawing needs an accepted SetPanoParam, a Start and a mesh. Draw sends the mesh through GL
 * buffers, DrawArrays through client memory, and both finish with border, regions and logo on top.
 * The logo picture and its textures are shared by the whole process.
 */
#include "render/dewarp/CModelBase.h"

#include "LogoTable.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kCircleLimit = 100000.0f;

// The logo picture shared by every model of the process: Y 200 x 80, U and V 100 x 40.
constexpr int kLogoBytes = 24000;
// Also the offset of the U plane; V starts at 16000 + 4000 = 20000, and the three planes fill the
// 24000 bytes exactly.
constexpr int kLogoY = 16000;
constexpr int kLogoChroma = 4000;
GLuint g_logoTextures[3] = {0, 0, 0};
bool g_logoDecoded = false;
unsigned char g_logoPicture[kLogoBytes];

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

void DecodeLogo()
{
    // Two hex digits make one byte, high half first, so A5 becomes 10 * 16 + 5 = 165. The table
    // must hold at least 48000 digits.
    for (int i = 0; i < kLogoBytes; ++i)
        g_logoPicture[i] = (unsigned char)(HexDigit(kLogoTable[2 * i]) << 4 | HexDigit(kLogoTable[2 * i + 1]));
    g_logoDecoded = true;
}

bool InCircleRange(float value)
{
    // Zero is refused because the radius is later a divisor in ViewRange and CenterRange. NaN
    // fails both comparisons and is refused too.
    return value > 0.0f && value <= kCircleLimit;
}

}  // namespace

CModelBase::CModelBase()
{
    for (GLuint& name : g_logoTextures)
        name = 0;
    // During construction this is CModelBase's own Reset, so a derived class has to set up its own
    // fields itself.
    Reset();
}

CModelBase::~CModelBase()
{
    // Deleting GL names needs the context that made them.
    if (g_logoDecoded && QOpenGLContext::currentContext()) {
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        for (GLuint& name : g_logoTextures) {
            if (name != 0)
                gl->glDeleteTextures(1, &name);
            name = 0;
        }
    }
    g_logoDecoded = false;
    Reset();
}

bool CModelBase::LogoDecoded()
{
    return g_logoDecoded;
}

GLuint CModelBase::LogoTexture(int plane)
{
    return g_logoTextures[plane];
}

bool CModelBase::Init()
{
    Reset();
    return true;
}

void CModelBase::Reset()
{
    m_initialised = false;
    m_vertices = nullptr;
    m_texCoords = nullptr;
    m_vertexCount = m_indexCount = 0;
    m_mode = 0;
    m_frameWidth = m_frameHeight = 0;
    m_radius = m_centerX = m_centerY = 0.0f;
    m_viewWidth = m_viewHeight = 0;
    m_dx = m_dy = m_wheel = 0.0f;
    m_dragDirection = 0;
    m_doubleClicked = false;
    m_zoomIn = 0;
    m_moved = m_pointerInside = false;
    m_pointerX = m_pointerY = -1.0f;
    m_state = ModelIdle;
    m_fling = m_pressed = false;
    m_pan = m_tilt = 0.0f;
    m_fov = 90.0f;
    m_targetOn = false;
    m_targetPan = m_targetTilt = 0.0f;
    m_panSpeed = m_tiltSpeed = m_zoomSpeed = 0.0f;
    m_setupNeeded = false;
    m_up = QVector3D(0.0f, 1.0f, 0.0f);
    m_trackOutline = false;
    m_outlineCount = 0;
    m_regionShown = false;
    m_regionCounts[0] = m_regionCounts[1] = 0;
    m_regionCount = 0;
    m_selected = false;
    for (QMatrix4x4* m : {&m_model, &m_view, &m_projection, &m_modelView, &m_texture})
        m->setToIdentity();
}

void CModelBase::Start()
{
    m_state = ModelStarted;
    m_dragDirection = 0;
    m_fling = false;
    // Forces SetupCamera at the next draw even when the view size is unchanged. Angles and zoom
    // are kept.
    m_setupNeeded = true;
    m_dx = m_dy = m_wheel = 0.0f;
    m_dragTotalX = m_dragTotalY = m_wheelTotal = 0.0f;
}

void CModelBase::Stop()
{
    // PrepareDraw refuses in this state. The mesh, angles and picture parameters stay, so a later
    // Start can go on with them.
    m_state = ModelStopped;
    m_dragDirection = 0;
    m_fling = m_pressed = m_doubleClicked = m_targetOn = m_regionShown = false;
    m_moved = m_pointerInside = false;
    m_pointerX = m_pointerY = -1.0f;
    m_dx = m_dy = m_wheel = 0.0f;
    m_dragTotalX = m_dragTotalY = m_wheelTotal = 0.0f;
    m_panSpeed = m_tiltSpeed = m_zoomSpeed = 0.0f;
}

bool CModelBase::SetPanoParam(int mode, int frameWidth, int frameHeight, float radius, float centerX,
                              float centerY)
{
    // Checked before anything is written, so a refused call leaves the earlier settings in force.
    if (!InCircleRange(radius) || !InCircleRange(centerX) || !InCircleRange(centerY))
        return false;
    m_mode = mode;
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
    m_radius = radius;
    m_centerX = centerX;
    m_centerY = centerY;
    // The lens looks down (mode 0: 180 degrees about x) or sideways (mode 1: 90 degrees).
    m_model.setToIdentity();
    if (mode == 1) {
        // The constructor takes the values row by row: (x, y, z) becomes (x, z, -y), so the mesh's
        // z axis points along y, where the perspective camera looks at pan 0 and tilt 0. The up
        // vector therefore has to be z.
        m_model = QMatrix4x4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1);
        m_up = QVector3D(0.0f, 0.0f, 1.0f);
    } else {
        m_model = QMatrix4x4(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
        m_up = QVector3D(0.0f, 1.0f, 0.0f);
    }
    m_eyeStart = m_eye = m_center = m_extra = QVector3D();
    m_setupNeeded = true;
    m_initialised = true;
    return true;
}

void CModelBase::SetAngle(float pan, float tilt)
{
    m_pan = pan;
    m_tilt = tilt;
    // Without this a running glide would carry the view away from the angles just set.
    m_panSpeed = m_tiltSpeed = m_zoomSpeed = 0.0f;
}

void CModelBase::GetAngle(float& pan, float& tilt)
{
    pan = m_pan;
    tilt = m_tilt;
}

void CModelBase::SetRegion(bool, const QVector2D*, int) {}

void CModelBase::SetMesh(const QVector3D* vertices, const QVector2D* texCoords, int vertexCount, int indexCount)
{
    // Keeps the pointers only, so both arrays must outlive every draw that uses them.
    m_vertices = vertices;
    m_texCoords = texCoords;
    m_vertexCount = vertexCount;
    m_indexCount = indexCount;
}

void CModelBase::SetVelocity(float pan, float tilt, float zoom)
{
    m_panSpeed = std::clamp(pan, -5.0f, 5.0f);
    m_tiltSpeed = std::clamp(tilt, -3.0f, 3.0f);
    m_zoomSpeed = std::clamp(zoom, -3.0f, 3.0f);
}

void CModelBase::GetVelocity(float& pan, float& tilt, float& zoom) const
{
    pan = m_panSpeed;
    tilt = m_tiltSpeed;
    zoom = m_zoomSpeed;
}

void CModelBase::SetPressed(bool pressed, float, float)
{
    if (pressed)
        m_fling = false;
    m_pressed = pressed;
    m_dragTotalX = m_dragTotalY = m_wheelTotal = 0.0f;
    if (pressed) {
        // A press halts whatever was moving. On release the speeds are left as the last drag set
        // them, and that is what the glide starts from.
        m_panSpeed = m_tiltSpeed = m_zoomSpeed = 0.0f;
        m_state = ModelRunning;
        m_dragDirection = 0;
        m_selected = true;
        m_targetOn = false;
    } else {
        m_moved = false;
    }
}

void CModelBase::SetPressedState(bool pressed)
{
    m_pressed = pressed;
    SetPressed(pressed, 1.0f, 1.0f);
}

void CModelBase::AddDrag(float dx, float dy)
{
    // The totals run on until the drag turns: a step of 3 after a pending -2 gives the product -6,
    // and the total restarts at 3.
    if (dx * m_dx < 0.0f)
        m_dragTotalX = 0.0f;
    // The stored dy is already negated (up positive); the step restarts on a turn.
    if (-dy * m_dy < 0.0f)
        m_dragTotalY = 0.0f;
    m_dx = dx;
    m_dy = -dy;
    m_dragTotalX += dx;
    m_dragTotalY += -dy;
    if (std::fabs(dx) > 1e-6f || std::fabs(dy) > 1e-6f) {
        m_moved = true;
        m_targetOn = false;
    }
    // Codes 4 and 3 are right and left, 2 and 1 are down and up. Equal parts count as horizontal,
    // and a step without movement gives 4.
    if (std::fabs(dx) >= std::fabs(dy))
        m_dragDirection = dx >= 0.0f ? 4 : 3;
    else
        m_dragDirection = dy > 0.0f ? 2 : 1;
}

void CModelBase::AddWheel(float delta)
{
    if (delta * m_wheel < 0.0f)
        m_wheelTotal = 0.0f;
    m_wheel = delta;
    m_fling = false;
    m_dragDirection = 0;
    m_targetOn = false;
    m_wheelTotal += delta;
}

void CModelBase::SetPointer(bool inside, float x, float y)
{
    m_pointerInside = inside;
    m_pointerX = x;
    m_pointerY = y;
}

void CModelBase::SetTarget(bool on, float pan, float tilt)
{
    m_targetOn = on;
    m_targetPan = pan;
    m_targetTilt = tilt;
}

void CModelBase::StartFling(float, float)
{
    // Both arguments are ignored: the fling runs on the speeds and the direction the last drag
    // stored.
    m_fling = true;
}

void CModelBase::MarkDoubleClick()
{
    m_doubleClicked = true;
    m_zoomIn = m_fov <= 75.0f ? 1 : 0;
}

float CModelBase::ExtentX() const
{
    // Distance from the centre to the farther frame edge, but at most the radius. With width 1920,
    // centre 960 and radius 1000 the circle is cut at the sides and the result is 960.
    return std::min(m_radius, std::max(m_centerX, m_frameWidth - m_centerX));
}

float CModelBase::ExtentY() const
{
    return std::min(m_radius, std::max(m_centerY, m_frameHeight - m_centerY));
}

void CModelBase::ViewRange(float& panMin, float& panMax, float& tiltMin, float& tiltMax) const
{
    const float aspect = m_viewWidth > 0 ? float(m_viewWidth) / m_viewHeight : 1.0f;
    const float half = m_fov / 2.0f;
    // The zoom is the vertical angle, and the width follows through the tangent: at 90 degrees and
    // aspect 2 the half width is atan(1 * 2), about 63.4 degrees.
    const float halfWidth = qRadiansToDegrees(std::atan(std::tan(qDegreesToRadians(half)) * aspect));
    if (m_mode != 1) {
        panMin = -3600000.0f;
        panMax = 3600000.0f;
        tiltMin = -89.9f;
        // Centre plus half the view stays at or below the horizon: a zoom of 90 gives an upper
        // limit of -45.
        tiltMax = -half;
        return;
    }
    const float rx = ExtentX() / m_radius;
    const float ry = std::min(ExtentY() / m_radius, 0.8f);
    // The edge of the view, not its centre, stops at the edge of the picture: with rx 1 and a half
    // width of 45 the pan runs from -45 to 45. The floor of 1 keeps the minimum below the maximum
    // for views wider than the picture, as std::clamp requires.
    panMax = std::max(90.0f * rx - halfWidth, 1.0f);
    panMin = std::min(-90.0f * rx + halfWidth, -1.0f);
    tiltMax = std::max(89.9f * ry - half, 1.0f);
    tiltMin = std::min(-89.9f * ry + half, -1.0f);
}

void CModelBase::CenterRange(float& panMin, float& panMax, float& tiltMin, float& tiltMax) const
{
    if (m_mode != 1) {
        panMin = -3600000.0f;
        panMax = 3600000.0f;
        tiltMin = -89.9f;
        tiltMax = -0.1f;
        return;
    }
    const float half = m_fov / 2.0f;
    const float rx = ExtentX() / m_radius;
    const float ry = std::min(ExtentY() / m_radius, 0.8f);
    // Unlike ViewRange this does not take off the half width, so the centre itself may reach the
    // rim: 90 instead of 45 in the same example. The tilt limits of mode 1 are the same in both.
    panMax = std::max(90.0f * rx, 1.0f);
    panMin = std::min(-90.0f * rx, -1.0f);
    tiltMax = std::max(89.9f * ry - half, 1.0f);
    tiltMin = std::min(-89.9f * ry + half, -1.0f);
}

void CModelBase::BuildFisheyeTexture(bool rotated)
{
    m_texture.setToIdentity();
    // The last factor acts first, so a point is turned, scaled by the radius, moved to the centre
    // and then divided by the frame size, which must not be 0. Unturned, with centre (960, 540),
    // radius 500 and a 1920 x 1080 frame, (1, 0) becomes (1460, 540) and then about (0.76, 0.5).
    m_texture.scale(1.0f / m_frameWidth, 1.0f / m_frameHeight);
    m_texture.translate(m_centerX, m_centerY);
    m_texture.scale(m_radius, m_radius);
    if (rotated) {
        const float p = qDegreesToRadians(m_pan);
        const float c = std::cos(p);
        const float s = std::sin(p);
        m_texture *= QMatrix4x4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    }
}

void CModelBase::LookAt()
{
    m_view.setToIdentity();
    m_view.lookAt(m_eye, m_center, m_up);
    m_modelView = m_view * m_model;
}

bool CModelBase::PrepareDraw(int width, int height)
{
    if (!m_initialised || m_state == ModelIdle || m_state == ModelStopped || width < 0 || height < 0 ||
        m_radius < 0.0f || m_radius > kCircleLimit)
        return false;
    // A region without area has no aspect: nothing to draw, and no NaN enters the angles.
    if (width == 0 || height == 0)
        return false;
    if (width != m_viewWidth || height != m_viewHeight)
        m_setupNeeded = true;
    // Stored before the calls below because ViewRange and CenterRange may be asked for limits
    // there, and ViewRange takes its aspect from these.
    m_viewWidth = width;
    m_viewHeight = height;
    if (m_setupNeeded) {
        SetupCamera(width, height);
        m_setupNeeded = false;
    }
    // Runs even without a mesh, because a transit sets its mesh in there; that is why m_vertices
    // is tested last.
    UpdateMatrix(width, height);
    return m_vertices != nullptr;
}

void CModelBase::BindCommon(QOpenGLShaderProgram* program, int x, int y, int width, int height, GLuint texY,
                            GLuint texU, GLuint texV)
{
    glViewport(x, y, width, height);
    program->bind();
    // The border and region overlays leave these flags set in the program, so they are cleared for
    // the mesh.
    program->setUniformValue("isDrawBoundV", GLint(false));
    program->setUniformValue("isDrawBoundF", GLint(false));
    program->enableAttributeArray("vertexIn");
    program->enableAttributeArray("textureIn");
    const GLuint textures[3] = {texY, texU, texV};
    const char* const names[3] = {"texY", "texU", "texV"};
    for (int i = 0; i < 3; ++i) {
        program->setUniformValue(names[i], i);
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
    }
    glActiveTexture(GL_TEXTURE0);
    program->setUniformValue("mProject", m_projection);
    program->setUniformValue("mModel", m_modelView);
    program->setUniformValue("mTex", m_texture);
}

void CModelBase::Draw(int, int x, int y, int width, int height, QOpenGLShaderProgram* program, GLuint texY,
                      GLuint texU, GLuint texV, GLuint vertexBuffer, GLuint texCoordBuffer, GLuint indexBuffer)
{
    // PrepareDraw comes first in the test, so input and angles advance even when there is no
    // program.
    if (!PrepareDraw(width, height) || !program)
        return;
    if (!glIsBuffer(vertexBuffer) || !glIsBuffer(texCoordBuffer) || !glIsBuffer(indexBuffer))
        return;
    BindCommon(program, x, y, width, height, texY, texU, texV);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Replaces contents without allocating: the buffer must already hold 12 bytes per vertex
    // (three floats), and the texture buffer 8. The data is sent on every draw because a transit
    // changes the vertices from frame to frame.
    glBufferSubData(GL_ARRAY_BUFFER, 0, m_vertexCount * 12, m_vertices);
    program->setAttributeBuffer("vertexIn", GL_FLOAT, 0, 3);
    glBindBuffer(GL_ARRAY_BUFFER, texCoordBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, m_vertexCount * 8, m_texCoords);
    program->setAttributeBuffer("textureIn", GL_FLOAT, 0, 2);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_SHORT, nullptr);
    DrawOverlays(program, true);
    program->disableAttributeArray("vertexIn");
    program->disableAttributeArray("textureIn");
    // Later client-memory draws must not read their pointers as offsets into these.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CModelBase::DrawArrays(bool yuv, int x, int y, int width, int height, QOpenGLShaderProgram* program,
                            GLuint texY, GLuint texU, GLuint texV, const QVector3D* meshVertices,
                            int vertexBytes, const QVector2D* meshTexCoords, int texCoordBytes,
                            const GLushort* indices, int)
{
    if (!PrepareDraw(width, height) || !program)
        return;
    if (!meshVertices || !meshTexCoords || !indices)
        return;
    // The model's own vertices first (a transit's current frame), then the rest of the
    // mesh from the same offset. The arrays never end before the model's own data.
    const int ownVertexBytes = m_vertexCount * 12;
    // With 500 own vertices and 12000 bytes of mesh, the first 6000 bytes come from m_vertices and
    // the other 6000 from meshVertices.
    std::vector<char> vertexArray(size_t(std::max(vertexBytes, ownVertexBytes)));
    std::copy_n(reinterpret_cast<const char*>(m_vertices), ownVertexBytes, vertexArray.begin());
    if (vertexBytes > ownVertexBytes)
        std::copy_n(reinterpret_cast<const char*>(meshVertices) + ownVertexBytes, vertexBytes - ownVertexBytes,
                    vertexArray.begin() + ownVertexBytes);
    const int ownTexBytes = m_vertexCount * 8;
    std::vector<char> texArray(size_t(std::max(texCoordBytes, ownTexBytes)));
    if (m_texCoords)
        std::copy_n(reinterpret_cast<const char*>(m_texCoords), ownTexBytes, texArray.begin());
    if (texCoordBytes > ownTexBytes)
        std::copy_n(reinterpret_cast<const char*>(meshTexCoords) + ownTexBytes, texCoordBytes - ownTexBytes,
                    texArray.begin() + ownTexBytes);

    BindCommon(program, x, y, width, height, texY, texU, texV);
    // Client pointers are read as offsets while a buffer is bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    program->setUniformValue("isPixelTypeRGB", GLint(!yuv));
    program->setUniformValue("isPixelTypeYUV420P", GLint(yuv));
    // GL reads these arrays during glDrawElements, so both vectors have to live until then.
    program->setAttributeArray("vertexIn", reinterpret_cast<const GLfloat*>(vertexArray.data()), 3);
    program->setAttributeArray("textureIn", reinterpret_cast<const GLfloat*>(texArray.data()), 2);
    glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_SHORT, indices);
    DrawOverlays(program, false);
    program->disableAttributeArray("vertexIn");
    program->disableAttributeArray("textureIn");
}

void CModelBase::DrawOverlays(QOpenGLShaderProgram* program, bool unbindArrayBuffer)
{
    // The overlays pass client pointers, which a bound array buffer would turn into offsets.
    // DrawArrays has unbound it already.
    if (unbindArrayBuffer && (m_showBorder || m_regionShown || showLogo))
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_showBorder)
        DrawBorder(program);
    if (m_regionShown && m_regionPoints[0] && m_regionCount > 0)
        DrawRegions(program);
    // Last, since DrawLogo overwrites m_projection and m_texture; the next UpdateMatrix has to
    // build them anew.
    if (showLogo)
        DrawLogo(program);
}

void CModelBase::DrawBorder(QOpenGLShaderProgram* program)
{
    static const GLfloat kFrame[15] = {-0.9998f, -0.9998f, -1.0f, -0.9998f, 0.9998f,  -1.0f, 0.9998f, 0.9998f,
                                       -1.0f,    0.9998f,  -0.9998f, -1.0f, -0.9998f, -0.9998f, -1.0f};
    program->setUniformValue("isDrawBoundV", GLint(true));
    program->setUniformValue("isDrawBoundF", GLint(true));
    if (m_selected)
        program->setUniformValue("boundColor", 0.090196f, 0.584314f, 1.0f, 1.0f);
    else
        program->setUniformValue("boundColor", 0.133333f, 0.164706f, 0.254902f, 1.0f);
    program->setAttributeArray("vertexIn", kFrame, 3);
    glDrawArrays(GL_LINE_STRIP, 0, 5);
}

void CModelBase::DrawRegions(QOpenGLShaderProgram* program)
{
    program->setUniformValue("isDrawBoundV", GLint(true));
    program->setUniformValue("isDrawBoundF", GLint(true));
    program->setUniformValue("boundColor", 0.0f, 1.0f, 1.0f, 0.3f);
    for (int i = 0; i < std::min(m_regionCount, 2); ++i) {
        const int n = m_regionCounts[i];
        if (!m_regionPoints[i] || n <= 0)
            continue;
        program->setAttributeArray("vertexIn", reinterpret_cast<const GLfloat*>(m_regionPoints[i]), 3);
        // Point 0 is the hub of the fan below and no part of the outline, so the strip starts at
        // 1.
        glDrawArrays(GL_LINE_STRIP, 1, n - 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLE_FAN, 0, n);
        glDisable(GL_BLEND);
    }
}

void CModelBase::DrawLogo(QOpenGLShaderProgram* program)
{
    if (!g_logoDecoded)
        DecodeLogo();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const struct {
        int offset, width, height;
    } planes[3] = {{0, 200, 80}, {kLogoY, 100, 40}, {kLogoY + kLogoChroma, 100, 40}};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        GLuint& name = g_logoTextures[i];
        // A name the current context does not know as a texture is replaced by a new one.
        if (name == 0 || !glIsTexture(name)) {
            name = 0;
            glGenTextures(1, &name);
            if (name == 0)
                continue;
            glBindTexture(GL_TEXTURE_2D, name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, planes[i].width, planes[i].height, 0, GL_LUMINANCE,
                     GL_UNSIGNED_BYTE, g_logoPicture + planes[i].offset);
    }
    const float aspect = float(m_viewWidth) / m_viewHeight;
    // The box is 15 wide and 15 / aspect high, so the 5 x 2 quad takes a third of its width. Above
    // an aspect of 2.5 the box stays at 37.5 x 15.
    m_projection.setToIdentity();
    if (aspect > 2.5f)
        m_projection.ortho(-18.75f, 18.75f, -7.5f, 7.5f, 0.1f, 1000.0f);
    else
        m_projection.ortho(-7.5f, 7.5f, -7.5f / aspect, 7.5f / aspect, 0.1f, 1000.0f);
    m_texture.setToIdentity();
    // mModel is left as BindCommon set it, so the quad still follows the camera.
    program->setUniformValue("mProject", m_projection);
    program->setUniformValue("mTex", m_texture);
    program->setUniformValue("isDrawBoundV", GLint(false));
    program->setUniformValue("isDrawBoundF", GLint(false));
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, g_logoTextures[i]);
    }
    glActiveTexture(GL_TEXTURE0);
    static const GLfloat kQuad[12] = {-2.5f, 1.0f, 0.0f, 2.5f, 1.0f, 0.0f, -2.5f, -1.0f, 0.0f, 2.5f, -1.0f, 0.0f};
    static const GLfloat kQuadTex[8] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    program->setAttributeArray("vertexIn", kQuad, 3);
    program->setAttributeArray("textureIn", kQuadTex, 2);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
}
