/*
 * Steps through mesh frames of equal size stored one after another in a single vertex array. The
 * frame index is the shared state: StepFrame moves it, for playback and for input alike, and
 * PointAtFrame turns it into the mesh to draw, so it has to run after a step.
 */
#include "render/dewarp/CTransitModelBase.h"

#include <cmath>

void CTransitModelBase::SetFrames(const QVector3D* grid, const QVector2D* texCoords, int verticesPerFrame,
                                  int indexCount, int frameCount)
{
    m_grid = grid;
    // One set of coordinates serves all frames; only the vertices differ.
    m_frameTexCoords = texCoords;
    m_verticesPerFrame = verticesPerFrame;
    m_frameIndexCount = indexCount;
    m_frameCount = frameCount;
    if (grid && texCoords && verticesPerFrame > 0 && indexCount > 0 && frameCount > 0)
        SetMesh(grid, texCoords, verticesPerFrame, indexCount);
    else
        SetMesh(nullptr, nullptr, 0, 0);
}

void CTransitModelBase::SetTransit(bool forward, bool restart)
{
    m_forward = forward;
    if (!restart || !m_grid || !m_texCoords)
        return;
    m_frameIndex = forward ? 0 : m_frameCount - 1;
    PointAtFrame();
}

void CTransitModelBase::PointAtFrame()
{
    if (m_grid && m_frameIndex >= 0 && m_frameIndex < m_frameCount)
        SetMesh(m_grid + qint64(m_frameIndex) * m_verticesPerFrame, m_frameTexCoords, m_verticesPerFrame,
                m_frameIndexCount);
}

void CTransitModelBase::StepFrame()
{
    if (m_forward) {
        // With 10 frames, the call that reaches index 9 leaves the state alone; the next one stays
        // at 9 and sets ModelTransitEnd.
        if (m_frameIndex + 1 > m_frameCount - 1) {
            m_frameIndex = std::max(m_frameCount - 1, 0);
            m_state = ModelTransitEnd;
        } else {
            ++m_frameIndex;
        }
    } else {
        if (m_frameIndex - 1 < 0) {
            m_frameIndex = 0;
            m_state = ModelTransitStart;
        } else {
            --m_frameIndex;
        }
    }
}

void CTransitModelBase::StepFramesByInput(float k, bool wheelSteps, int viewHeight)
{
    const float totalY = m_dragTotalY;
    if (std::fabs(m_dragTotalY) > std::fabs(m_dragTotalX)) {
        if (m_dragTotalY > 0.0f)
            m_forward = false;
        else if (m_dragTotalY < 0.0f)
            m_forward = true;
    }
    if (wheelSteps) {
        if (m_wheel < 0.0f) {
            m_forward = true;
            StepFrame();
        } else if (m_wheel > 0.0f) {
            m_forward = false;
            StepFrame();
        }
    }
    if (m_pressed && m_frameCount > 0) {
        const float step = k * viewHeight / m_frameCount;
        if (std::fabs(totalY) > step) {
            // One frame per call, and the rest is kept: with k 0.2, height 1000 and 20 frames a
            // step is 10, so a total of 25 leaves 15 for the next call.
            m_dragTotalY += m_dragTotalY > 0.0f ? -step : step;
            StepFrame();
        }
    }
}
