/*
 * Carries out the steps both dialogues need: connecting, exchanging the open request and its
 * reply, and moving bytes with a checked outcome. Open must succeed before the transfer methods
 * are used, because it creates the connection they work on. Failures are reported to the player at
 * once, and the same state is returned for the caller to pass on.
 */
#include "PlayDialogue.h"

#include "TFCardLog.h"

#include <chrono>
#include <thread>

namespace YK::Protocol::Device::TFCard {

namespace {
constexpr int32_t kRelayWait = 2000;
constexpr std::size_t kRelayHead = 16;
constexpr int kAttempts = 4;
}  // namespace

VideoPlayHelper::PlayState PlayDialogue::Open(const PacketBuffer& request, PacketBuffer& reply, const std::string& who)
{
    m_connection = m_player.NewConnection();
    // Without a connection the run counts as ended, not as a connect failure.
    if (!m_connection)
        return Report(VideoPlayHelper::Ended);
    std::error_code error;
    m_connection->Connect(error);
    if (error) {
        TFCardLog().Write(1, "{} connect error {} error:{}", Route(), who, error.message());
        return Report(VideoPlayHelper::ConnectFailed);
    }
    const auto sent = Send(request, request.size());
    if (!sent.ok)
        return SendFailed(sent);
    if (m_direct) {
        const auto received = Receive(reply.data(), kOpenReplySize);
        if (!received.ok) {
            TFCardLog().Write(1, "{} recv error file:{} error:{} recv:{}", Route(), m_info.fileName,
                              received.error.message(), received.bytes);
            return Report(VideoPlayHelper::OpenReplyFailed);
        }
        return VideoPlayHelper::Frame;
    }
    int used = 0;
    for (;;) {
        if (!Receive(reply.data(), kRelayHead).ok) {
            // The fifth failed read in a row gives up; after a wait head the count restarts at 1,
            // so there the fourth does.
            if (++used > kAttempts)
                return Report(VideoPlayHelper::OpenReplyFailed);
            continue;
        }
        // A wait head stands alone, and the next head overwrites it. Any other command starts the
        // real reply, whose remaining 48 bytes are read below.
        if (reply.Command() != kRelayWait)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        used = 1;
    }
    if (!Receive(reply.data() + kRelayHead, kOpenReplySize - kRelayHead).ok)
        return Report(VideoPlayHelper::OpenReplyFailed);
    return VideoPlayHelper::Frame;
}

VideoPlayHelper::PlayState PlayDialogue::SendFailed(const PacketTransfer& sent)
{
    TFCardLog().Write(1, "{} send error id:{} error:{}", Route(), m_info.fileName, sent.error.message());
    return Report(VideoPlayHelper::SendFailed);
}

PacketTransfer PlayDialogue::Send(const PacketBuffer& buffer, std::size_t size)
{
    PacketTransfer result;
    result.bytes = m_connection->Write(buffer.data(), static_cast<unsigned>(size), result.error);
    // A short write without an error also fails, so the logged error can be empty.
    result.ok = !result.error && result.bytes == size;
    return result;
}

PacketTransfer PlayDialogue::Receive(char* buffer, std::size_t size)
{
    PacketTransfer result;
    result.bytes = m_connection->Read(buffer, static_cast<unsigned>(size), result.error);
    result.ok = !result.error && result.bytes == size;
    return result;
}

PacketTransfer PlayDialogue::ReceiveSome(char* buffer, std::size_t size)
{
    PacketTransfer result;
    result.bytes = m_connection->ReadSome(buffer, static_cast<unsigned>(size), result.error);
    // Unlike in Receive, fewer bytes than asked for are a success here; only none at all or an
    // error is a failure.
    result.ok = !result.error && result.bytes > 0;
    return result;
}

}  // namespace YK::Protocol::Device::TFCard
