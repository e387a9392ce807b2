/*
 * Runs the dewarped views: it owns one model per slot plus two transit models, and arranges them
 * into regions according to the expand mode. A mode change builds a new region list, hands meshes
 * and angles to its models and marks the GL buffers dirty; Draw then steps the models, follows
 * their state changes and draws each region. Mouse input is sent to the regions by position.
 * InitModels and InitGLFunctions must run before the first Draw. The mode mutex guards the regions
 * during changes and drawing, the frame mutex the sizes and circle; where both are held, the mode
 * mutex is taken first.
 */
#include "render/dewarp/CExpandController.h"

#include "render/dewarp/CExpandLnglat360.h"
#include "render/dewarp/CExpandLnglat360B.h"
#include "render/dewarp/CExpandLnglatCylinder.h"
#include "render/dewarp/CExpandLnglatHori.h"
#include "render/dewarp/CExpandLnglatVert.h"
#include "render/dewarp/CExpandOrigin.h"
#include "render/dewarp/CExpandOrigin2.h"
#include "render/dewarp/CTransitLnglat2Cylinder.h"
#include "render/dewarp/CTransitOrigin2Pers.h"
#include "render/dewarp/ExpandPerspective.h"
#include "render/dewarp/ExpandPerspective2.h"
#include "render/dewarp/ExpandRectImage.h"

#include <algorithm>
#include <cmath>

// One view of a layout. The edges are fractions of the whole view counted from the bottom left,
// and the mesh numbers are those HandMesh looks up.
struct CExpandController::LayoutRegion {
    int slot;
    float left, bottom, right, top;
    int vertexMesh, texMesh, indexMesh;
    bool trackOutline;
};

// Arrangement of one mode. The order of the regions matters: in modes 8 to 11, StepTransitions
// takes region 0 as the overview that shows the outline of the others.
struct CExpandController::Layout {
    int count;                  // 0 for the pair modes 0, 1 and 3
    LayoutRegion regions[6];
    int zoomRegions[6];         // regions a double click fills the view with
    // 0 means that a double click changes nothing in this layout.
    int zoomCount;
};

namespace {

// Slots whose models draw a frame around their region.
constexpr int kBorderSlots[] = {2, 3, 9, 10, 11, 12, 13, 14, 16, 17, 18, 20, 21, 22, 23, 24, 26, 28, 29, 30};

// The pair models of modes 0/1 and of mode 3.
constexpr int kOriginSlot = 0;
constexpr int kPerspectiveSlot = 1;
constexpr int kStripSlot = 5;
constexpr int kCylinderSlot = 6;

// These are the modes whose tables switch outline tracking on for some regions, which is why
// ZoomDoubleClicked has to switch it off again.
bool IsSplitWithOverview(int mode)
{
    return mode == 2 || (mode >= 8 && mode <= 11);
}

int Trunc(float value)
{
    return int(value);
}

}  // namespace

// The mode is used as an index without a check, so callers must have tested it against kModeCount.
// The rows stand in mode order.
const CExpandController::Layout& CExpandController::LayoutOf(int mode)
{
    using R = LayoutRegion;
    // Row 2, for example, places slot 4 across the lower 0.4 of the view and slots 2 and 3 side by
    // side above it. Its zoom list names regions 1 and 2, so the strip cannot be enlarged.
    static const Layout kLayouts[kModeCount] = {
        {0, {}, {}, 0},
        {0, {}, {}, 0},
        {3,
         {R{4, 0, 0, 1, 0.4f, 2, 2, 0, false}, R{3, 0.5f, 0.4f, 1, 1, 1, 1, 0, true}, R{2, 0, 0.4f, 0.5f, 1, 1, 1, 0, true}},
         {1, 2},
         2},
        {0, {}, {}, 0},
        {1, {R{7, 0, 0, 1, 1, 4, 4, 4, false}}, {}, 0},
        {1, {R{8, 0, 0, 1, 1, 5, 5, 5, false}}, {}, 0},
        {2, {R{9, 0, 0.5f, 1, 1, 2, 2, 0, false}, R{10, 0, 0, 1, 0.5f, 2, 2, 0, false}}, {}, 0},
        {4,
         {R{11, 0, 0.5f, 0.5f, 1, 1, 1, 0, false}, R{12, 0.5f, 0.5f, 1, 1, 1, 1, 0, false},
          R{13, 0, 0, 0.5f, 0.5f, 1, 1, 0, false}, R{14, 0.5f, 0, 1, 0.5f, 1, 1, 0, false}},
         {0, 1, 2, 3},
         4},
        {4,
         {R{15, 0, 0.5f, 0.5f, 1, 0, 0, 0, false}, R{16, 0.5f, 0.5f, 1, 1, 1, 1, 0, true},
          R{17, 0, 0, 0.5f, 0.5f, 1, 1, 0, true}, R{18, 0.5f, 0, 1, 0.5f, 1, 1, 0, true}},
         {1, 2, 3},
         3},
        {6,
         {R{19, 0, 0.33f, 0.66f, 1, 0, 0, 0, false}, R{20, 0.66f, 0.66f, 1, 1, 1, 1, 0, true},
          R{21, 0.66f, 0.33f, 1, 0.66f, 1, 1, 0, true}, R{22, 0.66f, 0, 1, 0.33f, 1, 1, 0, true},
          R{23, 0.33f, 0, 0.66f, 0.33f, 1, 1, 0, true}, R{24, 0, 0, 0.33f, 0.33f, 1, 1, 0, true}},
         {1, 2, 3, 4, 5},
         5},
        {2, {R{25, 0, 0.5f, 1, 1, 0, 0, 0, false}, R{26, 0, 0, 1, 0.5f, 1, 1, 0, true}}, {1}, 1},
        {4,
         {R{27, 0, 0.33f, 0.66f, 1, 0, 0, 0, false}, R{28, 0.66f, 0.66f, 1, 1, 1, 1, 0, true},
          R{29, 0.66f, 0.33f, 1, 0.66f, 1, 1, 0, true}, R{30, 0, 0, 1, 0.33f, 2, 2, 0, false}},
         {1, 2},
         2},
        {1, {R{31, 0, 0, 1, 1, 2, 2, 0, false}}, {}, 0},
        {1, {R{32, 0, 0, 1, 1, 6, 6, 6, false}}, {}, 0},
    };
    return kLayouts[mode];
}

// Mouse y counts from the top and is flipped first. Right and top edges are excluded, so a point
// on a shared border hits one region: in a 1000x500 view, point 500, 100 gives 0.5 and 0.8 and
// falls into the right view of mode 2, not the left.
bool ViewRegion::Contains(float x, float y, int viewWidth, int viewHeight) const
{
    const float fx = x / viewWidth;
    const float fy = 1.0f - y / viewHeight;
    return left <= fx && fx < right && bottom <= fy && fy < top;
}

CExpandController::CExpandController(QOpenGLShaderProgram* program, int texY, int texU, int texV)
    : m_program(program)
    , m_textures{GLuint(texY), GLuint(texU), GLuint(texV)}
{
    // Slot order fixed by the layouts.
    m_slots[0] = new CExpandOrigin;
    m_slots[1] = new ExpandPerspective2;
    m_slots[2] = new ExpandPerspective;
    m_slots[3] = new ExpandPerspective;
    m_slots[4] = new CExpandLnglat360B;
    m_slots[5] = new CExpandLnglat360;
    m_slots[6] = new CExpandLnglatCylinder;
    m_slots[7] = new CExpandLnglatHori;
    m_slots[8] = new CExpandLnglatVert;
    m_slots[9] = new CExpandLnglat360;
    m_slots[10] = new CExpandLnglat360;
    for (int slot = 11; slot <= 14; ++slot)
        m_slots[slot] = new ExpandPerspective;
    m_slots[15] = new CExpandOrigin2;
    for (int slot = 16; slot <= 18; ++slot)
        m_slots[slot] = new ExpandPerspective;
    m_slots[19] = new CExpandOrigin2;
    for (int slot = 20; slot <= 24; ++slot)
        m_slots[slot] = new ExpandPerspective;
    m_slots[25] = new CExpandOrigin2;
    m_slots[26] = new ExpandPerspective;
    m_slots[27] = new CExpandOrigin2;
    m_slots[28] = new ExpandPerspective;
    m_slots[29] = new ExpandPerspective;
    m_slots[30] = new CExpandLnglat360B;
    m_slots[31] = new CExpandLnglat360;
    m_slots[32] = new ExpandRectImage;
    m_transitA = new CTransitOrigin2Pers;
    m_transitB = new CTransitLnglat2Cylinder;
    // Borders go off for every slot first, so that kBorderSlots alone decides which models draw a
    // frame.
    for (CExpandModelBase* model : m_slots)
        model->SetShowBorder(false);
    for (int slot : kBorderSlots)
        m_slots[slot]->SetShowBorder(true);
    ResetState();
    // If loading fails, Draw returns without drawing anything.
    m_meshLoaded = m_meshes.Load();
}

CExpandController::~CExpandController()
{
    // ResetState calls into every model, so it has to come before they are deleted.
    ResetState();
    for (CExpandModelBase*& model : m_slots) {
        delete model;
        model = nullptr;
    }
    delete m_transitA;
    delete m_transitB;
}

// Clears the region entries but neither m_regionCount nor m_expandMode. InitModels sets those
// itself before SetExpandMode looks at the regions.
void CExpandController::ResetState()
{
    for (CExpandModelBase* model : m_slots)
        model->Reset();
    m_transitA->Reset();
    m_transitB->Reset();
    // Each mode counts as not yet visited, so ApplyAngles spreads its views again on the next
    // entry.
    std::fill(std::begin(m_firstEntry), std::end(m_firstEntry), true);
    std::fill(std::begin(m_regions), std::end(m_regions), ViewRegion());
    m_paramsDirty = false;
    m_aspectPending = false;
    m_originDirection = true;
    m_pairSide = true;
    m_vertices = nullptr;
    m_texCoords = nullptr;
    m_indices = nullptr;
    m_vertexCount = m_indexCount = 0;
    m_frameCount = 1;
    m_lastX = m_lastY = 0;
}

bool CExpandController::InitModels()
{
    ResetState();
    for (CExpandModelBase* model : m_slots)
        model->Init();
    FetchMesh(0, 0, 0);
    // -1 matches no mode; otherwise SetExpandMode could take mode 0 for the current one and return
    // without building it.
    m_expandMode = -1;
    // With no regions, SetExpandMode does not ask or stop a model of an earlier layout.
    m_regionCount = 0;
    std::fill(std::begin(m_regions), std::end(m_regions), ViewRegion());
    SetExpandMode(0, false);
    return true;
}

// Needs a current context. Every model resolves its own GL functions, so each has to be
// initialised along with the controller.
void CExpandController::InitGLFunctions()
{
    initializeOpenGLFunctions();
    for (CExpandModelBase* model : m_slots)
        model->initializeOpenGLFunctions();
    m_transitA->initializeOpenGLFunctions();
    m_transitB->initializeOpenGLFunctions();
}

// 0 means accepted, which includes asking for the mode that is already active; a refused mode is
// returned unchanged.
int CExpandController::RequestExpandMode(int mode)
{
    if (mode < 0 || mode >= kModeCount)
        return mode;
    // Pano mode 1 offers just the modes 0, 1, 4, 5 and 13.
    if (m_panoMode == 1 && mode != 0 && mode != 1 && mode != 4 && mode != 5 && mode != 13)
        return mode;
    SetExpandMode(mode, false);
    return 0;
}

void CExpandController::SetViewSize(int width, int height)
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    m_viewWidth = width;
    m_viewHeight = height;
}

// Called with each frame. Besides the size, it passes a pending circle to all models, so a change
// made in SetPanoCircle waits until here.
void CExpandController::SetFrameSize(int width, int height)
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    const bool changed = width != m_frameWidth || height != m_frameHeight;
    m_frameWidth = width;
    m_frameHeight = height;
    auto invalid = [](float v) { return v <= 0.0f || v > 100000.0f; };
    // Without a usable circle, the largest centred one stands in: 1920x1080 gives radius 540
    // around 960, 540.
    if (invalid(m_radius) || invalid(m_centerX) || invalid(m_centerY)) {
        m_radius = std::min(width, height) * 0.5f;
        m_centerX = width * 0.5f;
        m_centerY = height * 0.5f;
        m_paramsDirty = m_buffersDirty = true;
    }
    if (changed) {
        // A new size invalidates the models' parameters, the uploaded mesh and the rectangle of
        // mode 13 alike.
        m_paramsDirty = m_buffersDirty = m_aspectPending = true;
        BuildRectMesh(width, height);
    }
    if (m_paramsDirty) {
        m_paramsDirty = false;
        for (CExpandModelBase* model : m_slots)
            model->SetPanoParam(m_panoMode, width, height, m_radius, m_centerX, m_centerY);
        m_transitA->SetPanoParam(m_panoMode, width, height, m_radius, m_centerX, m_centerY);
        m_transitB->SetPanoParam(m_panoMode, width, height, m_radius, m_centerX, m_centerY);
    }
}

void CExpandController::SetPanoCircle(int mode, float x, float y, float r)
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    // A small tolerance instead of equality keeps repeated calls with the same circle from forcing
    // an upload.
    const bool changed = mode != m_panoMode || std::fabs(m_centerX - x) > 1e-6f || std::fabs(m_centerY - y) > 1e-6f ||
                         std::fabs(m_radius - r) > 1e-6f;
    if (!changed)
        return;
    m_buffersDirty = true;
    m_panoMode = mode;
    m_centerX = x;
    m_centerY = y;
    m_radius = r;
    CheckLogoCircle(x, y, r);
    m_paramsDirty = true;
}

// Compares exactly, without SetPanoCircle's tolerance. It runs with the frame mutex held and must
// not lock it again, as std::mutex is not recursive.
void CExpandController::CheckLogoCircle(float x, float y, float r)
{
    if (x == kLogoCircleX && y == kLogoCircleY && r == kLogoCircleR) {
        for (CExpandModelBase* model : m_slots)
            model->showLogo = true;
    }
}

void CExpandController::BuildRectMesh(int width, int height)
{
    // A picture without area has no aspect; the rectangle keeps its last shape.
    if (width <= 0 || height <= 0)
        return;
    // The shorter side spans -1 to 1 and the longer one grows with the aspect. 1920x1080 gives x
    // up to 1.778 and y up to 1; 1080x1920 gives the reverse.
    const float a = float(width) / height;
    const float sx = a > 1.0f ? a : 1.0f;
    const float sy = a > 1.0f ? 1.0f : 1.0f / a;
    const QVector3D vertices[4] = {{-sx, sy, 0}, {sx, sy, 0}, {-sx, -sy, 0}, {sx, -sy, 0}};
    const QVector2D texCoords[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    // The vertices run top left, top right, bottom left, bottom right; the triangles 0-1-3 and
    // 0-3-2 share the diagonal from top left to bottom right.
    const short indices[6] = {0, 1, 3, 0, 3, 2};
    m_meshes.SetRectMesh(vertices, texCoords, indices);
}

// Points the members at a stored mesh. The count of texture coordinates is dropped and the vertex
// count is used for both arrays later, so the two meshes combined here must have equally many
// points.
void CExpandController::FetchMesh(int vertexMesh, int texMesh, int indexMesh)
{
    int count = 0;
    m_meshes.GetVertices(vertexMesh, m_vertices, m_vertexCount);
    m_meshes.GetTexCoords(texMesh, m_texCoords, count);
    m_meshes.GetIndices(indexMesh, m_indices, m_indexCount);
    m_frameCount = 1;
}

// The members are left on the mesh handed out last, and Draw uploads from them. The order of
// several calls therefore matters.
void CExpandController::HandMesh(CModelBase* model, int vertexMesh, int texMesh, int indexMesh)
{
    FetchMesh(vertexMesh, texMesh, indexMesh);
    model->SetMesh(m_vertices, m_texCoords, m_vertexCount, m_indexCount);
}

// A grid holds height frames of width points each. m_vertices points at the first frame and
// m_vertexCount counts the points of a single frame. If the grid is missing, the members stay as
// they were.
bool CExpandController::FetchFrames(int grid, int texMesh, int indexMesh)
{
    const QVector3D* points = nullptr;
    int width = 0;
    int height = 0;
    if (!m_meshes.GetGrid(grid, points, width, height))
        return false;
    int count = 0;
    m_meshes.GetTexCoords(texMesh, m_texCoords, count);
    m_meshes.GetIndices(indexMesh, m_indices, m_indexCount);
    m_vertices = points;
    m_vertexCount = width;
    m_frameCount = height;
    return true;
}

void CExpandController::HandFrames(int grid, int texMesh, int indexMesh)
{
    // Grid 0 belongs to the origin pair; any other grid goes to the transit between strip and
    // cylinder.
    CTransitModelBase* transit = grid == 0 ? static_cast<CTransitModelBase*>(m_transitA) : m_transitB;
    if (FetchFrames(grid, texMesh, indexMesh))
        transit->SetFrames(m_vertices, m_texCoords, m_vertexCount, m_indexCount, m_frameCount);
}

// Reading the flag also clears it. Calls that ignore the result just mark the mode as visited.
bool CExpandController::FirstEntry(int mode)
{
    const bool first = m_firstEntry[mode];
    m_firstEntry[mode] = false;
    return first;
}

// Switches the layout. force repeats the change for the active mode, which is how a finished
// transit or a double click gets its new regions. It locks the mode mutex itself, so callers must
// not hold it.
void CExpandController::SetExpandMode(int mode, bool force)
{
    if (mode < 0 || mode >= kModeCount || (mode == m_expandMode && !force))
        return;
    std::lock_guard<std::mutex> lock(m_modeMutex);
    float pan = 0.0f;
    float tilt = 0.0f;
    // Read before anything changes: the angle of the old first region is what ApplyAngles passes
    // on.
    if (m_regionCount > 0 && m_regions[0].model)
        m_regions[0].model->GetAngle(pan, tilt);
    ViewRegion regions[kMaxRegions];
    // Work goes on in a copy because ChoosePairModel and ZoomDoubleClicked still read the old
    // regions. The copy also carries the pressed and inside flags over, so a drag survives the
    // change.
    std::copy(std::begin(m_regions), std::end(m_regions), regions);
    int count = 0;
    const int previous = m_expandMode;
    if (!(force && ZoomDoubleClicked(mode, regions, count))) {
        BuildLayout(mode, regions, count);
        ApplyAngles(mode, previous, pan, tilt, regions);
    }
    // Old models stop before new ones start, so a model present in both layouts ends up started.
    for (int i = 0; i < m_regionCount; ++i)
        m_regions[i].model->Stop();
    m_regionCount = count;
    m_expandMode = mode;
    std::copy(std::begin(regions), std::end(regions), m_regions);
    for (int i = 0; i < m_regionCount; ++i)
        m_regions[i].model->Start();
    m_buffersDirty = true;
}

// A forced change of a split layout with a double-clicked region shows that region alone.
bool CExpandController::ZoomDoubleClicked(int mode, ViewRegion* regions, int& count)
{
    const Layout& layout = LayoutOf(mode);
    // A single region means the view is already enlarged. Returning false makes SetExpandMode
    // rebuild the full layout, so the next double click goes back to the split.
    if (layout.zoomCount == 0 || m_regionCount <= 1)
        return false;
    for (int k = 0; k < layout.zoomCount; ++k) {
        const int index = layout.zoomRegions[k];
        if (index >= m_regionCount || !m_regions[index].model->IsDoubleClicked())
            continue;
        // Starts from region 0 to keep its flags, then takes the clicked model and the whole view.
        ViewRegion zoomed = regions[0];
        zoomed.model = m_regions[index].model;
        zoomed.left = zoomed.bottom = 0.0f;
        zoomed.right = zoomed.top = 1.0f;
        regions[0] = zoomed;
        count = 1;
        // An enlarged view has no overview beside it to show its outline. BuildLayout switches
        // tracking on again for the split.
        if (IsSplitWithOverview(mode))
            static_cast<CExpandModelBase*>(zoomed.model)->SetTrackOutline(false);
        return true;
    }
    return false;
}

void CExpandController::BuildLayout(int mode, ViewRegion* regions, int& count)
{
    if (mode == 0 || mode == 1 || mode == 3) {
        // Every model of the pair gets its mesh; the region shows the chosen one.
        if (mode == 3) {
            // The transit and both end models get their meshes at once, so a later switch finds
            // each of them ready.
            HandFrames(5, 2, 0);
            HandMesh(m_slots[kStripSlot], 2, 2, 0);
            HandMesh(m_slots[kCylinderSlot], 3, 2, 0);
        } else {
            HandFrames(0, 0, 0);
            HandMesh(m_slots[kOriginSlot], 0, 0, 0);
            HandMesh(m_slots[kPerspectiveSlot], 1, 0, 0);
        }
        CModelBase* model = ChoosePairModel(mode);
        // Handing out the meshes left the members on the last one. Fetching again points them at
        // the mesh of the model that is shown, which is the one to be uploaded.
        if (model == m_transitA || model == m_transitB)
            FetchFrames(mode == 3 ? 5 : 0, mode == 3 ? 2 : 0, 0);
        else if (model == m_slots[kOriginSlot])
            FetchMesh(0, 0, 0);
        else if (model == m_slots[kPerspectiveSlot])
            FetchMesh(1, 0, 0);
        else if (model == m_slots[kStripSlot])
            FetchMesh(2, 2, 0);
        else
            FetchMesh(3, 2, 0);
        regions[0].model = model;
        regions[0].left = regions[0].bottom = 0.0f;
        regions[0].right = regions[0].top = 1.0f;
        count = 1;
        return;
    }
    // A new picture size changes the rectangle's aspect, so its mesh is brought up to date before
    // it is handed out.
    if (mode == 13 && m_aspectPending) {
        BuildRectMesh(m_frameWidth, m_frameHeight);
        m_aspectPending = false;
    }
    const Layout& layout = LayoutOf(mode);
    for (int i = 0; i < layout.count; ++i) {
        const LayoutRegion& r = layout.regions[i];
        CExpandModelBase* model = m_slots[r.slot];
        HandMesh(model, r.vertexMesh, r.texMesh, r.indexMesh);
        regions[i].model = model;
        regions[i].left = r.left;
        regions[i].bottom = r.bottom;
        regions[i].right = r.right;
        regions[i].top = r.top;
        if (r.trackOutline)
            model->SetTrackOutline(true);
    }
    count = layout.count;
}

// Lets a movement continue when one model replaces another. Pan speed and the pressed state carry
// over, while tilt and zoom speed start at zero; without a previous model everything starts at
// rest.
void CExpandController::HandOver(CModelBase* from, CModelBase* to)
{
    float pan = 0.0f, tilt = 0.0f, zoom = 0.0f;
    bool pressed = false;
    if (from) {
        from->GetVelocity(pan, tilt, zoom);
        pressed = from->IsPressed();
    }
    to->SetVelocity(pan, 0.0f, 0.0f);
    to->SetPressedState(pressed);
}

// Picks the model that fills the view in a pair mode. a is the origin or strip model and b the
// perspective or cylinder one; m_pairSide is true for b. m_regions must still hold the previous
// layout, because the choice depends on what is shown now.
CModelBase* CExpandController::ChoosePairModel(int mode)
{
    CModelBase* cur = m_regionCount > 0 ? m_regions[0].model : nullptr;
    const bool stripPair = mode == 3;
    CModelBase* a = m_slots[stripPair ? kStripSlot : kOriginSlot];
    CModelBase* b = m_slots[stripPair ? kCylinderSlot : kPerspectiveSlot];
    CTransitModelBase* transit = stripPair ? static_cast<CTransitModelBase*>(m_transitB) : m_transitA;
    auto handTo = [&](CModelBase* chosen) {
        HandOver(cur, chosen);
        return chosen;
    };
    auto runTransit = [&](bool forward) {
        // Forward runs from a to b. The second argument is true for a transit that enters the
        // region and false for one already there that turns round.
        transit->SetTransit(forward, true);
        return handTo(transit);
    };
    // A transit at either end lands on that end's model.
    auto landTransit = [&]() -> CModelBase* {
        if (transit->GetState() == ModelTransitStart) {
            m_pairSide = false;
            return handTo(a);
        }
        if (transit->GetState() == ModelTransitEnd) {
            m_pairSide = true;
            return handTo(b);
        }
        // Still on its way: the caller keeps the transit.
        return nullptr;
    };

    if (mode == 0) {
        m_originDirection = false;
        // Modes 0 and 1 share this flag, so a first entry into either one uses it up for both.
        if (FirstEntry(1))
            return a;
        if (cur == b)
            return runTransit(false);
        if (cur == transit) {
            if (CModelBase* landed = landTransit())
                return landed;
            // Asked for mode 0 in mid-run, the transit turns back from where it is instead of
            // jumping to a.
            transit->SetTransit(false, false);
            return transit;
        }
        return handTo(a);
    }
    if (mode == 1) {
        if (FirstEntry(1)) {
            transit->SetTransit(true, true);
            m_originDirection = true;
            return transit;
        }
        // A change from mode 0 to 1: the transit runs forward, StepTransitions sees
        // ModelTransitEnd and forces mode 1 again, and landTransit then puts b into the region and
        // sets m_pairSide.
        if (cur == a) {
            m_originDirection = true;
            return runTransit(true);
        }
        if (cur == b) {
            m_originDirection = true;
            // b itself asks to leave. The transit runs backward, and on reaching its start
            // StepTransitions changes to mode 0.
            if (b->GetState() == ModelSwitch) {
                m_originDirection = false;
                return runTransit(false);
            }
            return b;
        }
        if (cur == transit) {
            if (CModelBase* landed = landTransit())
                return landed;
            return transit;
        }
        // The previous mode was outside the pair: return straight to b if that side was shown
        // last, otherwise run in from a.
        if (m_pairSide)
            return handTo(b);
        m_originDirection = true;
        return runTransit(true);
    }
    // Mode 3: strip and cylinder.
    if (FirstEntry(3)) {
        m_pairSide = true;
        return b;
    }
    if (cur == a) {
        m_pairSide = false;
        // In mode 3 both ends can ask for the other side, and the mode number stays 3 whichever of
        // the two is shown.
        if (a->GetState() == ModelSwitch) {
            m_pairSide = true;
            return runTransit(true);
        }
        return a;
    }
    if (cur == b) {
        m_pairSide = true;
        if (b->GetState() == ModelSwitch) {
            m_pairSide = false;
            return runTransit(false);
        }
        return b;
    }
    if (cur == transit) {
        if (CModelBase* landed = landTransit())
            return landed;
        return transit;
    }
    return handTo(m_pairSide ? b : a);
}

// Gives the models of the new mode their starting angles. Most split modes spread their views
// once, on first entry, so that angles set by the user later are kept when the mode is chosen
// again.
void CExpandController::ApplyAngles(int mode, int previous, float pan, float tilt, ViewRegion*)
{
    auto angleOf = [this](int slot, float& p, float& t) { m_slots[slot]->GetAngle(p, t); };
    float p = 0.0f, t = 0.0f;
    // A forced step within modes 0, 1 or 3 has previous equal to one of these, so the angle
    // reached by a transit also passes to the model it lands on.
    const bool fromSingle = previous == 0 || previous == 1 || previous == 3 || previous == 6 || previous == 12;
    switch (mode) {
    case 2:
        if (FirstEntry(2)) {
            m_slots[2]->SetAngle(pan, tilt);
            // The second perspective looks the opposite way: pan 30 gives 210.
            m_slots[3]->SetAngle(pan + 180.0f, tilt);
            m_slots[4]->SetAngle(pan, tilt);
        }
        break;
    case 6:
        if (previous >= 0 && previous <= 3)
            m_slots[9]->SetAngle(pan, tilt);
        FirstEntry(6);
        // Done on every entry, so the lower strip always starts half a turn from the upper one.
        angleOf(9, p, t);
        m_slots[10]->SetAngle(p + 180.0f, t);
        break;
    case 7:
        if (FirstEntry(7)) {
            angleOf(11, p, t);
            // Steps of 90 degrees spread four views over the full circle.
            for (int k = 1; k <= 3; ++k)
                m_slots[11 + k]->SetAngle(p + 90.0f * k, t);
        }
        break;
    case 8:
        if (FirstEntry(8)) {
            angleOf(16, p, t);
            m_slots[17]->SetAngle(p + 90.0f, t);
            m_slots[18]->SetAngle(p + 180.0f, t);
        }
        break;
    case 9:
        if (FirstEntry(9)) {
            angleOf(20, p, t);
            // Five views share the circle, 360 / 5 = 72 degrees apart.
            for (int k = 1; k <= 4; ++k)
                m_slots[20 + k]->SetAngle(p + 72.0f * k, t);
        }
        break;
    case 10:
        FirstEntry(10);
        break;
    case 11:
        if (FirstEntry(11)) {
            angleOf(28, p, t);
            m_slots[29]->SetAngle(p + 180.0f, t);
        }
        break;
    case 12:
        // A later change to mode 3 then skips its first-entry case and takes the side from
        // m_pairSide, with the movement handed over.
        m_firstEntry[3] = false;
        if (fromSingle)
            m_slots[31]->SetAngle(pan, tilt);
        break;
    case 13:
        FirstEntry(13);
        break;
    case 0:
    case 1:
        if (fromSingle) {
            m_slots[kOriginSlot]->SetAngle(pan, tilt);
            if (mode == 1)
                m_slots[kPerspectiveSlot]->SetAngle(pan, tilt);
            // The transit gets the angle as well, or it would start from an outdated direction.
            m_transitA->SetAngle(pan, tilt);
        }
        break;
    case 3:
        if (fromSingle) {
            m_slots[kCylinderSlot]->SetAngle(pan, tilt);
            m_slots[kStripSlot]->SetAngle(pan, tilt);
            m_transitB->SetAngle(pan, tilt);
        }
        break;
    default:
        break;
    }
}

void CExpandController::StepTransitions()
{
    // Each call moves the models on by one step, so the speed of a glide depends on how often Draw
    // is called.
    for (int i = 0; i < m_regionCount; ++i)
        m_regions[i].model->Update();
    if (m_regionCount == 0)
        return;
    const int state = m_regions[0].model->GetState();
    if (m_expandMode == 0 || m_expandMode == 1) {
        // A transit that has arrived and a model that asks to switch both need a new choice from
        // ChoosePairModel, which takes place inside the forced change.
        if (state == ModelTransitEnd || state == ModelSwitch)
            SetExpandMode(1, true);
        else if (state == ModelTransitStart)
            SetExpandMode(0, true);
        return;
    }
    if (m_expandMode == 3) {
        if (state == ModelTransitEnd || state == ModelTransitStart || state == ModelSwitch)
            SetExpandMode(3, true);
        return;
    }
    // An enlarged single region has no overview to update.
    if (m_expandMode < 8 || m_expandMode > 11 || m_regionCount <= 1)
        return;
    CModelBase* overview = m_regions[0].model;
    for (int i = 1; i < m_regionCount; ++i) {
        auto* model = static_cast<CExpandModelBase*>(m_regions[i].model);
        // The first selected view wins; the return below keeps others from replacing its outline.
        if (!model->IsSelected())
            continue;
        const QVector2D* points = nullptr;
        int count = 0;
        model->GetOutline(points, count);
        overview->SetRegion(true, points, count);
        // The perspective glides to where the overview is dragged.
        if (overview->IsPressed()) {
            float pan = 0.0f, tilt = 0.0f;
            overview->GetAngle(pan, tilt);
            model->SetTarget(true, pan, tilt);
        }
        return;
    }
    // No view is selected, so the overview drops its outline.
    overview->SetRegion(false, nullptr, 0);
}

int CExpandController::Draw()
{
    if (!m_meshLoaded)
        return 0;
    // Runs before the lock is taken, because it may call SetExpandMode, which locks the same
    // non-recursive mutex.
    StepTransitions();
    std::lock_guard<std::mutex> modeLock(m_modeMutex);
    if (m_buffersAvailable) {
        std::lock_guard<std::mutex> frameLock(m_frameMutex);
        // Missing mesh data or a failed buffer creation skips the drawing of this frame.
        if (!EnsureBuffers())
            return 0;
        if (m_buffersDirty) {
            UploadBuffers();
            m_buffersDirty = false;
        }
    } else {
        m_buffersDirty = false;
    }
    const int w = m_viewWidth;
    const int h = m_viewHeight;
    glViewport(0, 0, w, h);
    for (int i = 0; i < m_regionCount; ++i) {
        const ViewRegion& r = m_regions[i];
        const int left = Trunc(w * r.left);
        const int bottom = Trunc(h * r.bottom);
        // The size is the difference of two truncated edges, so neighbours meet without a gap.
        // With w = 101, the edges 0.33 and 0.66 fall on 33 and 66; that region is 33 wide and the
        // next one starts at 66.
        const int width = Trunc(w * r.right) - left;
        const int height = Trunc(h * r.top) - bottom;
        if (m_buffersAvailable) {
            r.model->Draw(1, left, bottom, width, height, m_program, m_textures[0], m_textures[1], m_textures[2],
                          m_vertexBuffer, m_texCoordBuffer, m_indexBuffer);
        } else {
            // The sizes are in bytes: 12 for a three-float position, 8 for a two-float texture
            // coordinate, 2 for an index.
            r.model->DrawArrays(true, left, bottom, width, height, m_program, m_textures[0], m_textures[1],
                                m_textures[2], m_vertices, m_vertexCount * 12, m_texCoords, m_vertexCount * 8,
                                reinterpret_cast<const GLushort*>(m_indices), m_indexCount * 2);
        }
    }
    return 0;
}

bool CExpandController::EnsureBuffers()
{
    if (!m_vertices || !m_texCoords || !m_indices || m_vertexCount <= 0 || m_indexCount <= 0)
        return false;
    const struct {
        GLuint* name;
        GLenum target;
        GLsizeiptr size;
        const void* data;
        GLenum usage;
    } buffers[3] = {
        {&m_vertexBuffer, GL_ARRAY_BUFFER, m_vertexCount * 12, m_vertices, GL_DYNAMIC_DRAW},
        {&m_indexBuffer, GL_ELEMENT_ARRAY_BUFFER, m_indexCount * 2, m_indices, GL_STATIC_DRAW},
        {&m_texCoordBuffer, GL_ARRAY_BUFFER, m_vertexCount * 8, m_texCoords, GL_DYNAMIC_DRAW},
    };
    for (const auto& b : buffers) {
        // The name is also checked with glIsBuffer, so one that is not a buffer in the current
        // context is replaced rather than reused.
        if (*b.name != 0 && glIsBuffer(*b.name))
            continue;
        glGenBuffers(1, b.name);
        if (*b.name == 0)
            return false;
        glBindBuffer(b.target, *b.name);
        glBufferData(b.target, b.size, b.data, b.usage);
        glBindBuffer(b.target, 0);
    }
    return true;
}

void CExpandController::UploadBuffers()
{
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // glBufferData sets the size anew, which is needed because meshes of different modes differ in
    // their counts. The buffers must already exist, so EnsureBuffers comes first.
    glBufferData(GL_ARRAY_BUFFER, m_vertexCount * 12, m_vertices, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m_indexCount * 2, m_indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
    glBufferData(GL_ARRAY_BUFFER, m_vertexCount * 8, m_texCoords, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Passes a press or release to the regions. Regions away from the pointer are released in either
// case, so a release outside the pressed region still ends its drag.
void CExpandController::OnMouseButton(bool pressed, float x, float y)
{
    if (m_viewWidth <= 0 || m_viewHeight <= 0)
        return;
    if (pressed) {
        m_lastX = Trunc(x);
        m_lastY = Trunc(y);
    }
    const bool keepsSelection = IsSplitWithOverview(m_expandMode);
    bool overviewHit = false;
    for (int i = 0; i < m_regionCount; ++i) {
        ViewRegion& r = m_regions[i];
        if (r.Contains(x, y, m_viewWidth, m_viewHeight)) {
            r.pressed = pressed;
            r.inside = true;
            r.model->SetPressed(pressed, x, y);
            overviewHit = overviewHit || i == 0;
            continue;
        }
        r.pressed = false;
        r.model->SetPressed(false, x, y);
        // With an overview, a press on it keeps the perspective it steers selected.
        if (!keepsSelection || (pressed && i != 0 && !overviewHit))
            r.model->ClearSelected();
    }
    if (m_expandMode == 0 || m_expandMode == 1 || m_expandMode == 3) {
        const bool stripPair = m_expandMode == 3;
        // All three models of the pair hear of the button, so the right state is there if a
        // transit replaces the shown model while the button is held.
        m_slots[stripPair ? kCylinderSlot : kOriginSlot]->SetPressed(pressed, x, y);
        m_slots[stripPair ? kStripSlot : kPerspectiveSlot]->SetPressed(pressed, x, y);
        (stripPair ? static_cast<CModelBase*>(m_transitB) : m_transitA)->SetPressed(pressed, x, y);
        if (m_regionCount > 0)
            m_regions[0].pressed = pressed;
    }
    UpdateHover(x, y);
}

void CExpandController::OnMouseDrag(float x, float y)
{
    const float dx = x - m_lastX;
    const float dy = y - m_lastY;
    for (int i = 0; i < m_regionCount; ++i) {
        // Goes by the pressed flag, not the position, so a drag continues after the pointer has
        // left its region.
        if (m_regions[i].pressed)
            m_regions[i].model->AddDrag(dx, dy);
    }
    UpdateHover(x, y);
    m_lastX = Trunc(x);
    m_lastY = Trunc(y);
}

void CExpandController::UpdateHover(float x, float y)
{
    const int w = m_viewWidth;
    const int h = m_viewHeight;
    if (w <= 0 || h <= 0)
        return;
    for (int i = 0; i < m_regionCount; ++i) {
        ViewRegion& r = m_regions[i];
        r.inside = r.Contains(x, y, w, h);
        // The pointer is given in pixels from the region's bottom left corner. In a 1000x500 view,
        // point 600, 100 in the right view of mode 2 becomes 600 - 500 = 100 and 500 - 100 - 200 =
        // 200.
        r.model->SetPointer(r.inside, x - w * r.left, h - y - h * r.bottom);
    }
}

void CExpandController::OnFastMove(float dx, float dy)
{
    for (int i = 0; i < m_regionCount; ++i)
        m_regions[i].model->StartFling(dx, dy);
}

void CExpandController::OnDoubleClick(float x, float y)
{
    bool hit = false;
    for (int i = 0; i < m_regionCount; ++i) {
        if (m_regions[i].Contains(x, y, m_viewWidth, m_viewHeight)) {
            // The mark has to be set before the forced mode change, because ZoomDoubleClicked
            // looks for it.
            m_regions[i].model->MarkDoubleClick();
            hit = true;
        }
    }
    // These are the modes with a zoom list; in the others the model is marked and the layout
    // stays.
    if (hit && (IsSplitWithOverview(m_expandMode) || m_expandMode == 7))
        SetExpandMode(m_expandMode, true);
}

void CExpandController::OnWheel(float delta)
{
    for (int i = 0; i < m_regionCount; ++i) {
        // The wheel event brings no position; the region under the pointer is known from the last
        // UpdateHover.
        if (m_regions[i].inside || m_regions[i].pressed)
            m_regions[i].model->AddWheel(delta);
    }
}
