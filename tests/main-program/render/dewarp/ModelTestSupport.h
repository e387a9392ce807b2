#pragma once
// Helpers for driving models without GL: a draw with no program runs the camera setup
// and the matrix update (and stores the view size) but touches no GL.
#include "render/dewarp/CModelBase.h"

inline void Layout(CModelBase& model, int width, int height)
{
    model.DrawArrays(true, 0, 0, width, height, nullptr, 0, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0);
}

// A model with an accepted circle, started, laid out once.
inline void Prepare(CModelBase& model, int mode, int frameWidth, int frameHeight, float radius, float cx, float cy,
                    int viewWidth, int viewHeight)
{
    model.Init();
    model.SetPanoParam(mode, frameWidth, frameHeight, radius, cx, cy);
    model.Start();
    Layout(model, viewWidth, viewHeight);
}
