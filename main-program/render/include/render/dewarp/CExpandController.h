#pragma once
// Turns one fisheye picture into one of fourteen screen layouts (expand modes 0 to 13).
// Owns one instance of every dewarping model (33 expand models in fixed slots, 2
// transits), the mesh table and up to nine view regions, each a rectangle of the widget
// drawn by one model. Carries angles and speeds over when the layout changes and plays
// the animated changes origin <-> perspective (modes 0/1) and strip <-> cylinder (mode 3).
//
// Every call arrives on the GUI thread, with the widget's GL context current where GL is
// touched. m_frameMutex guards the picture size, the circle, the view size and the
// buffer upload; m_modeMutex guards the region list during SetExpandMode and Draw. Draw
// takes the mode mutex first and the frame mutex inside it; the transition step runs
// before Draw locks, so its SetExpandMode calls never nest.
#include "render/dewarp/PanoMeshData.h"

#include <QOpenGLFunctions>

#include <mutex>

class CModelBase;
class CExpandModelBase;
class CTransitOrigin2Pers;
class CTransitLnglat2Cylinder;
class QOpenGLShaderProgram;

// One rectangle of the view with its model. Fractions of the view, origin at the bottom
// left (top > bottom); left and bottom edges belong to the region, right and top do not.
struct ViewRegion {
    CModelBase* model = nullptr;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool pressed = false;  // the left button went down inside this region
    bool inside = false;   // the pointer is inside this region

    bool Contains(float x, float y, int viewWidth, int viewHeight) const;
};

class CExpandController : public QOpenGLFunctions
{
public:
    static constexpr int kSlotCount = 33;
    static constexpr int kMaxRegions = 9;
    static constexpr int kModeCount = 14;
    // The circle that switches the logo overlay on (outside the valid circle range, so
    // the default circle is drawn): centre (12345, 54321), radius -1.
    static constexpr float kLogoCircleX = 12345.0f;
    static constexpr float kLogoCircleY = 54321.0f;
    static constexpr float kLogoCircleR = -1.0f;

    // GUI thread. Loads the mesh table and creates every model.
    CExpandController(QOpenGLShaderProgram* program, int texY, int texU, int texV);
    ~CExpandController();
    CExpandController(const CExpandController&) = delete;
    CExpandController& operator=(const CExpandController&) = delete;

    // GUI thread: resets every model and applies mode 0.
    bool InitModels();
    // GUI thread, GL context current.
    void InitGLFunctions();
    // GUI thread: 0 when taken; the mode itself when refused (outside 0..13, or not one of
    // 0, 1, 4, 5, 13 in pano mode 1).
    int RequestExpandMode(int mode);
    // GUI thread: builds the layout of mode; an unchanged mode only when forced.
    void SetExpandMode(int mode, bool force);
    // GUI thread.
    void SetViewSize(int width, int height);
    // GUI thread: with every picture; hands the models a changed or invalid circle.
    void SetFrameSize(int width, int height);
    // GUI thread: the circle reaches the models with the next picture.
    void SetPanoCircle(int mode, float x, float y, float r);
    // GUI thread, GL context current: steps the animations and draws every region.
    int Draw();
    // GUI thread: one animation step of every region's model, and the layout changes
    // that the models ask for (transits that ended, state 8) and the overview's outline.
    // Draw runs it first.
    void StepTransitions();
    // GUI thread: whether the models draw from GL buffer objects (else client arrays).
    void SetBuffersAvailable(bool available) { m_buffersAvailable = available; }

    // Input in widget pixels, GUI thread.
    void OnMouseButton(bool pressed, float x, float y);
    void OnMouseDrag(float x, float y);
    void UpdateHover(float x, float y);
    void OnFastMove(float dx, float dy);
    void OnDoubleClick(float x, float y);
    void OnWheel(float delta);

    // Read-outs, GUI thread.
    int ExpandMode() const { return m_expandMode; }
    int RegionCount() const { return m_regionCount; }
    const ViewRegion& Region(int index) const { return m_regions[index]; }
    CExpandModelBase* Slot(int slot) const { return m_slots[slot]; }
    CTransitOrigin2Pers* TransitA() const { return m_transitA; }
    CTransitLnglat2Cylinder* TransitB() const { return m_transitB; }
    bool IsMeshLoaded() const { return m_meshLoaded; }
    bool ParamsDirty() const { return m_paramsDirty; }
    bool BuffersDirty() const { return m_buffersDirty; }
    float CircleX() const { return m_centerX; }
    float CircleY() const { return m_centerY; }
    float CircleR() const { return m_radius; }

private:
    struct LayoutRegion;
    struct Layout;
    static const Layout& LayoutOf(int mode);

    void ResetState();
    void CheckLogoCircle(float x, float y, float r);
    void BuildRectMesh(int width, int height);
    void FetchMesh(int vertexMesh, int texMesh, int indexMesh);
    void HandMesh(CModelBase* model, int vertexMesh, int texMesh, int indexMesh);
    bool FetchFrames(int grid, int texMesh, int indexMesh);
    void HandFrames(int grid, int texMesh, int indexMesh);
    bool ZoomDoubleClicked(int mode, ViewRegion* regions, int& count);
    void BuildLayout(int mode, ViewRegion* regions, int& count);
    void ApplyAngles(int mode, int previous, float pan, float tilt, ViewRegion* regions);
    CModelBase* ChoosePairModel(int mode);
    void HandOver(CModelBase* from, CModelBase* to);
    bool EnsureBuffers();
    void UploadBuffers();
    bool FirstEntry(int mode);

    QOpenGLShaderProgram* m_program = nullptr;
    GLuint m_textures[3] = {0, 0, 0};
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_panoMode = 0;
    float m_centerX = 0.0f;
    float m_centerY = 0.0f;
    float m_radius = 0.0f;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    PanoMeshData m_meshes;
    CExpandModelBase* m_slots[kSlotCount] = {};
    bool m_firstEntry[kModeCount] = {};
    CTransitOrigin2Pers* m_transitA = nullptr;
    CTransitLnglat2Cylinder* m_transitB = nullptr;
    bool m_originDirection = true;
    bool m_pairSide = true;
    bool m_buffersAvailable = false;
    bool m_meshLoaded = false;
    ViewRegion m_regions[kMaxRegions];
    int m_regionCount = 0;
    int m_expandMode = -1;
    const QVector3D* m_vertices = nullptr;
    const QVector2D* m_texCoords = nullptr;
    const short* m_indices = nullptr;
    int m_vertexCount = 0;
    int m_indexCount = 0;
    int m_frameCount = 1;
    bool m_aspectPending = false;
    bool m_paramsDirty = false;
    bool m_buffersDirty = false;
    GLuint m_vertexBuffer = 0;
    GLuint m_texCoordBuffer = 0;
    GLuint m_indexBuffer = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    std::mutex m_frameMutex;  // picture size, circle, view size, buffer upload
    std::mutex m_modeMutex;   // region list, current mode and mesh
};
