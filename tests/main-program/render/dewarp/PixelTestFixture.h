/*
 * Gives pixel tests a GL harness and a fisheye picture made once per suite instead of once per
 * test. Tests share that GL state, so each uploads its picture and attaches its models before
 * drawing.
 */
#pragma once
// One GL harness and the 1280 x 720 synthetic fisheye, shared by the pixel tests.
#include "DewarpReference.h"
#include "GLHarness.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

constexpr int kViewWidth = 640;
constexpr int kViewHeight = 360;

class PixelTestFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = std::make_unique<GLHarness>();
        ASSERT_TRUE(harness->Create(kViewWidth, kViewHeight));
        fisheye = std::make_unique<FisheyePicture>(FisheyePicture::Make(1280, 720, 640, 360));
    }
    static void TearDownTestSuite() { harness.reset(); }

    // Takes positions, texture coordinates and index count from one mesh number; views that mix
    // meshes call the model's own SetMesh.
    void SetMesh(CModelBase& model, int mesh)
    {
        const QVector3D* v = nullptr;
        const QVector2D* t = nullptr;
        const short* i = nullptr;
        int count = 0, indexCount = 0;
        harness->meshes.GetVertices(mesh, v, count);
        harness->meshes.GetTexCoords(mesh, t, count);
        harness->meshes.GetIndices(mesh, i, indexCount);
        model.SetMesh(v, t, count, indexCount);
    }

    static std::unique_ptr<GLHarness> harness;
    static std::unique_ptr<FisheyePicture> fisheye;
};
