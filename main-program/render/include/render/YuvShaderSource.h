#pragma once
// The video program's sources: the plain picture, the dewarping models and their
// overlays all draw with it (uniforms isDrawBoundV/F, isDirectDrawV, isPixelTypeRGB,
// isPixelTypeYUV420P, mProject, mModel, mTex, texY/U/V, boundColor).
namespace YuvShaderSource {
extern const char* const kVertex;
extern const char* const kFragment;
}  // namespace YuvShaderSource
