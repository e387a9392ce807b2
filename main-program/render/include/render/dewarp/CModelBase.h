#pragma once
// Base of every dewarping model: one virtual camera over one mesh, drawn into one
// sub-viewport of the video widget with the widget's YUV program and plane textures.
// Holds the state, the input of the current frame, the camera fields and matrices, both
// draw paths and the overlays (view border, tracked regions, logo).
// Models have no locks and no threads: every operation runs on the GUI thread, inside
// the controller's calls, with the widget's GL context current where GL is touched.
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QVector2D>
#include <QVector3D>

class QOpenGLShaderProgram;

// Model states, as the controller reads them.
enum ModelState {
    ModelIdle = 0,
    ModelStarted = 1,
    ModelStopped = 2,
    ModelRunning = 3,
    ModelZoomBack = 4,
    ModelTransitEnd = 6,
    ModelTransitStart = 7,
    ModelSwitch = 8,
};

class CModelBase : public QOpenGLFunctions
{
public:
    CModelBase();
    virtual ~CModelBase();
    CModelBase(const CModelBase&) = delete;
    CModelBase& operator=(const CModelBase&) = delete;

    virtual bool Init();
    virtual void Reset();
    virtual void Start();
    virtual void Stop();
    // False, nothing changed, unless radius and centre each lie in (0, 100000].
    virtual bool SetPanoParam(int mode, int frameWidth, int frameHeight, float radius, float centerX,
                              float centerY);
    virtual void SetAngle(float pan, float tilt);
    virtual void GetAngle(float& pan, float& tilt);
    virtual void SetRegion(bool show, const QVector2D* points, int count);
    // One animation step; returns the state.
    virtual int Update() = 0;
    // Applies this frame's input and rebuilds the matrices.
    virtual void UpdateMatrix(int viewWidth, int viewHeight) = 0;
    virtual void SetupCamera(int viewWidth, int viewHeight) = 0;

    void SetMesh(const QVector3D* vertices, const QVector2D* texCoords, int vertexCount, int indexCount);
    void SetVelocity(float pan, float tilt, float zoom);
    void GetVelocity(float& pan, float& tilt, float& zoom) const;
    int GetState() const { return m_state; }
    void SetPressed(bool pressed, float x, float y);
    void SetPressedState(bool pressed);
    bool IsPressed() const { return m_pressed; }
    bool IsSelected() const { return m_selected; }
    void ClearSelected() { m_selected = false; }
    bool IsDoubleClicked() const { return m_doubleClicked; }
    // One drag step in widget pixels (screen y down).
    void AddDrag(float dx, float dy);
    void AddWheel(float delta);
    // Pointer relative to the view: pixels from its left and from its bottom edge.
    void SetPointer(bool inside, float x, float y);
    void SetTarget(bool on, float pan, float tilt);
    void StartFling(float dx, float dy);
    void MarkDoubleClick();

    // Draws with the controller's buffer objects; pixelType 1 is YUV 4:2:0 planes.
    void Draw(int pixelType, int x, int y, int width, int height, QOpenGLShaderProgram* program, GLuint texY,
              GLuint texU, GLuint texV, GLuint vertexBuffer, GLuint texCoordBuffer, GLuint indexBuffer);
    // Draws from client memory.
    void DrawArrays(bool yuv, int x, int y, int width, int height, QOpenGLShaderProgram* program, GLuint texY,
                    GLuint texU, GLuint texV, const QVector3D* meshVertices, int vertexBytes,
                    const QVector2D* meshTexCoords, int texCoordBytes, const GLushort* indices, int indexBytes);

    // Read-outs for the controller's tests and the demo.
    float Pan() const { return m_pan; }
    float Tilt() const { return m_tilt; }
    float Fov() const { return m_fov; }
    int Mode() const { return m_mode; }
    bool IsInitialised() const { return m_initialised; }
    bool IsFling() const { return m_fling; }
    bool IsMoved() const { return m_moved; }
    bool IsTargetOn() const { return m_targetOn; }
    int DragDirection() const { return m_dragDirection; }
    bool ShowsBorder() const { return m_showBorder; }
    bool TracksOutline() const { return m_trackOutline; }
    bool RegionShown() const { return m_regionShown; }
    const QVector3D& Eye() const { return m_eye; }
    const QVector3D& Center() const { return m_center; }
    const QMatrix4x4& Projection() const { return m_projection; }
    const QMatrix4x4& ModelView() const { return m_modelView; }
    const QMatrix4x4& TextureMatrix() const { return m_texture; }
    const QVector3D* Vertices() const { return m_vertices; }
    int VertexCount() const { return m_vertexCount; }

    // Set only by the controller; Reset leaves it.
    bool showLogo = false;

    // Whether the built-in logo table was decoded in this process.
    static bool LogoDecoded();
    // The shared logo texture of plane 0..2; 0 when absent.
    static GLuint LogoTexture(int plane);

protected:
    // Circle extents: the parts of the radius that the picture really holds.
    float ExtentX() const;
    float ExtentY() const;
    void ViewRange(float& panMin, float& panMax, float& tiltMin, float& tiltMax) const;
    void CenterRange(float& panMin, float& panMax, float& tiltMin, float& tiltMax) const;
    // Scale(1/fw, 1/fh) x Translate(cx, cy) x Scale(r, r) x Rot(pan) (rotated when asked).
    void BuildFisheyeTexture(bool rotated);
    void LookAt();

    bool m_initialised = false;
    int m_mode = 0;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    float m_radius = 0.0f;
    float m_centerX = 0.0f;
    float m_centerY = 0.0f;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    bool m_pressed = false;
    float m_dx = 0.0f;
    float m_dy = 0.0f;
    float m_wheel = 0.0f;
    int m_dragDirection = 0;
    bool m_doubleClicked = false;
    int m_zoomIn = 0;
    bool m_moved = false;
    bool m_pointerInside = false;
    float m_pointerX = -1.0f;
    float m_pointerY = -1.0f;
    float m_dragTotalX = 0.0f;
    float m_dragTotalY = 0.0f;
    float m_wheelTotal = 0.0f;
    int m_state = ModelIdle;
    bool m_fling = false;
    float m_pan = 0.0f;
    float m_tilt = 0.0f;
    float m_fov = 90.0f;
    float m_panSpeed = 0.0f;
    float m_tiltSpeed = 0.0f;
    float m_zoomSpeed = 0.0f;
    bool m_targetOn = false;
    float m_targetPan = 0.0f;
    float m_targetTilt = 0.0f;
    bool m_setupNeeded = false;
    QVector3D m_eyeStart;
    QVector3D m_eye;
    QVector3D m_center;
    QVector3D m_up{0.0f, 1.0f, 0.0f};
    QVector3D m_extra;
    const QVector3D* m_vertices = nullptr;
    const QVector2D* m_texCoords = nullptr;
    int m_vertexCount = 0;
    int m_indexCount = 0;
    QMatrix4x4 m_model;
    QMatrix4x4 m_view;
    QMatrix4x4 m_projection;
    QMatrix4x4 m_modelView;
    QMatrix4x4 m_texture;
    bool m_showBorder = false;
    bool m_trackOutline = false;
    QVector2D* m_outline = nullptr;
    int m_outlineCount = 0;
    bool m_regionShown = false;
    QVector3D* m_regionPoints[2] = {nullptr, nullptr};
    int m_regionCounts[2] = {0, 0};
    int m_regionCount = 0;
    int m_regionCapacity = 0;
    bool m_selected = false;

private:
    // Shared start of both draw paths: false when nothing may be drawn.
    bool PrepareDraw(int width, int height);
    void BindCommon(QOpenGLShaderProgram* program, int x, int y, int width, int height, GLuint texY, GLuint texU,
                    GLuint texV);
    void DrawOverlays(QOpenGLShaderProgram* program, bool unbindArrayBuffer);
    void DrawBorder(QOpenGLShaderProgram* program);
    void DrawRegions(QOpenGLShaderProgram* program);
    void DrawLogo(QOpenGLShaderProgram* program);
};
