#pragma once
// The cameras of the dewarping views, built from their formulas for the CPU reference
// (a picture of 1280 x 720 with the circle centred, mount mode 0 unless told).
#include "DewarpReference.h"

constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;

float Radians(float degrees);
// An orthographic box centred on the axis.
QMatrix4x4 Ortho(float halfWidth, float halfHeight, float nearPlane, float farPlane);

// The origin and overview: the visible part of the circle fills the view.
ReferenceCamera OriginCamera(int mode, float pan, float radius, float aspect, float zoom = 1.0f);
ReferenceCamera PerspectiveCamera(int mode, float pan, float tilt, float projectionAngle, float eyeBack, float radius,
                                  float aspect);
// Strip window (halfWidth 100 * aspect) and whole strip (100 pi); storedPan is 90 below
// the reported pan.
ReferenceCamera StripCamera(float storedPan, float halfWidth, float radius);
ReferenceCamera CylinderCamera(float storedPan, float radius, float aspect);
ReferenceCamera UnwrapCamera(bool horizontal, float radius);
ReferenceCamera RectCamera(float zoom);
