#pragma once
// A preview manager over scripted fake preview objects, with record and picture folders
// of its own and the real free-space query unless a test replaces it.
#include "FakePreview.h"
#include "ManagerProbe.h"
#include "PreviewManager.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class ManagerFixture : public ::testing::Test {
protected:
    static constexpr int kDevice = 4711;
    static constexpr int kArea = 2;

    void SetUp() override;
    void TearDown() override;

    // A logged-in record of device devId.
    static YK::Protocol::Device::LoginInfo Login(int devId, int installMode = 0);
    // Starts a session of devId in areaIndex on a fake preview and returns the fake.
    FakePreview* StartFake(int areaIndex, int devId, int installMode = 0);
    // Feeds the small stream's video frames [from, to) stamped base + offset; returns the
    // last frame's stamp.
    qint64 FeedVideo(FakePreview* preview, int from, int to, qint64 base);
    // Starts a fake session and waits until it has shown the picture of the last of the
    // small stream's first count frames; null when either failed.
    FakePreview* StartWithPictures(int areaIndex, int devId, int count);
    // Waits until the window has shown n pictures. A window shows only its newest picture
    // each time it takes one, so n counts pictures fed one at a time.
    bool WaitForPictures(int areaIndex, std::size_t n, int timeoutMs = 10000);
    // Waits until the window's newest picture is the one stamped timestamp; every frame fed
    // before it has been decoded by then.
    bool WaitForPicture(int areaIndex, qint64 timestamp, int timeoutMs = 10000);
    // Hands queued signals to the probe.
    static void Deliver();

    QTemporaryDir records;
    QTemporaryDir pictures;
    PreviewScript script;
    std::unique_ptr<PreviewManager> manager;
    std::unique_ptr<ManagerProbe> probe;
};
