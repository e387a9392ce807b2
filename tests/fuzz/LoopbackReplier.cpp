#include "LoopbackReplier.h"

LoopbackReplier::LoopbackReplier()
    : m_peer([this](Fakes::TcpPeerConnection& connection) {
        // The request itself is not looked at: it only has to have arrived, all of it, so
        // that closing after the reply cannot reset the connection before it is read.
        if (!connection.ReceiveSome(64 * 1024).empty())
            connection.Send(NextReply());
    })
{
}

void LoopbackReplier::SetReplies(std::vector<std::string> replies)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_replies = std::move(replies);
    m_next = 0;
}

std::string LoopbackReplier::NextReply()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_next < m_replies.size() ? m_replies[m_next++] : std::string();
}
