/*
 * Runs the intercom against a simulated device on the local address, so tests can check what the
 * device received. SetUp starts the simulator before the intercom, and Login builds its details
 * from the port the simulator was given, so it is usable only after SetUp. The start and stop
 * helpers return once the slot has run, while the Wait functions keep handling events until the
 * simulator has enough or kWaitMs passes.
 */
#include "IntercomFixture.h"

#include "MediaTool.h"

#include <QTest>

using YK::Protocol::Device::IntercomHelper;
using YK::Protocol::Device::LoginInfo;

void IntercomFixture::SetUp()
{
    // The program's own use of the library hook: its lines end in the debug log.
    IntercomHelper::SetLogoutFunc([this](int, const std::string& text) {
        // The library may log from its own threads, while LogLines reads from the test's.
        std::lock_guard<std::mutex> lock(m_libraryLock);
        m_libraryLines << QString::fromStdString(text);
    });
    sim = std::make_unique<Fakes::DeviceSimulator>(kDeviceId, "admin", kPassword);
    Fakes::DeviceProfile profile;
    profile.session = kSession;
    sim->setProfile(profile);
    device = sim->listen(Fakes::Role::Device, "127.0.0.1");
    intercom = std::make_unique<IntercomSystem>();
}

void IntercomFixture::TearDown()
{
    // The intercom goes first, while its device still answers. The hook is cleared last because it
    // captures this fixture.
    intercom.reset();
    sim.reset();
    IntercomHelper::SetLogoutFunc({});
}

LoginInfo IntercomFixture::Login() const
{
    LoginInfo login;
    login.id = kDeviceId;
    login.ip = device.address;
    login.port = device.port;
    login.userName = "admin";
    login.password = kPassword;
    login.lan = true;
    login.session = kSession;
    return login;
}

void IntercomFixture::StartIntercom(int areaIndex, const LoginInfo& info)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(intercom.get(), "StartIntercom", Qt::BlockingQueuedConnection,
                                          Q_ARG(int, areaIndex), Q_ARG(YK::Protocol::Device::LoginInfo, info)));
}

void IntercomFixture::StopAreaIntercom(int areaIndex)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(intercom.get(), "StopAreaIntercom", Qt::BlockingQueuedConnection,
                                          Q_ARG(int, areaIndex)));
}

bool IntercomFixture::WaitForTalks(int n)
{
    return QTest::qWaitFor([&] { return Talks().talkCount() >= n; }, kWaitMs);
}

bool IntercomFixture::WaitForAudio(std::size_t bytes)
{
    return QTest::qWaitFor([&] { return Talks().audio().size() >= bytes; }, kWaitMs);
}

void IntercomFixture::Route(AudioInput& input, int areaIndex)
{
    // With window as the context object, the block is passed on in window's thread.
    QObject::connect(&input, &AudioInput::sigAudioInput, &window, [this, areaIndex](std::vector<char>& block) {
        intercom->InputAudio(areaIndex, block);
    });
}

QStringList IntercomFixture::LogLines() const
{
    std::lock_guard<std::mutex> lock(m_libraryLock);
    // The two logs are joined one after the other, so the order of lines across them is not the
    // order in time.
    return debugLog.Lines() + m_libraryLines;
}

QByteArray TonePcm(int frequency, int blocks)
{
    QByteArray pcm;
    // 8000 samples of two bytes make 16000 bytes a second. The extra second leaves enough to cut
    // to whole blocks below.
    const QString tone = QString("sine=frequency=%1:sample_rate=8000:duration=%2")
                             .arg(frequency)
                             .arg(blocks * AudioInput::kBlockBytes / 16000.0 + 1);
    if (!MediaTool::Ffmpeg({"-f", "lavfi", "-i", tone, "-f", "s16le", "-ac", "1", "-"}, &pcm))
        return {};
    pcm.truncate(blocks * AudioInput::kBlockBytes);
    return pcm;
}
