#pragma once
// CPU reference of the dewarping draw, written from the mesh formulas: each view pixel
// becomes a camera ray, the ray meets the mesh's smooth surface, the surface point gives
// its equidistant fisheye coordinate and that samples the picture. Where a ray meets a
// surface twice (no depth test), the point of the later-drawn mesh cell wins, as on GL.
#include "FisheyePicture.h"

#include <QImage>
#include <QMatrix4x4>

#include <vector>

enum class Surface {
    Disc,        // mesh 0
    Hemisphere,  // mesh 1
    Strip,       // mesh 2
    Cylinder,    // mesh 3
    HoriUnwrap,  // mesh 4
    VertUnwrap,  // mesh 5
    Rect,        // mesh 6 as the controller sizes it
    Cap,         // grid 0, frame `frame`
    Roll,        // grid 5, frame `frame`
};

struct ReferenceCamera {
    QMatrix4x4 projection;
    QMatrix4x4 modelView;  // view x mount
    QMatrix4x4 texture;
    Surface surface = Surface::Disc;
    float rectX = 1.0f, rectY = 1.0f;
    int frame = 0;
};

// The mount rotations of the two lens mountings.
QMatrix4x4 MountMatrix(int mode);
// Scale(1/fw, 1/fh) x Translate(cx, cy) x Scale(r, r) x Rot(pan).
QMatrix4x4 FisheyeTexture(int frameWidth, int frameHeight, float radius, float cx, float cy, float pan);
QMatrix4x4 LookAtMatrix(const QVector3D& eye, const QVector3D& center, const QVector3D& up);

struct ReferenceImage {
    QImage image;               // RGB32, top row first
    std::vector<bool> covered;  // the mesh covers the pixel and its texture coordinate is inside the picture
};
ReferenceImage RenderReference(const FisheyePicture& picture, const ReferenceCamera& camera, int width, int height);

struct Comparison {
    int pixels = 0;          // compared pixels
    double meanError[3] = {0, 0, 0};
    double withinEight = 0;  // share of compared pixels with every channel within 8
    std::string Describe() const;
    bool Passes() const;     // mean <= 2 per channel, 99 % within 8
};
// Compares the part of rect (image coordinates) that the reference covers, 2 px away from
// coverage edges and from the rectangle's edges.
Comparison Compare(const QImage& got, const ReferenceImage& want, const QRect& rect);
// Share of pixels of rect that are black in got.
double BlackShare(const QImage& got, const QRect& rect);
