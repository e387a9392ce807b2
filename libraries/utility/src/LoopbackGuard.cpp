/*
 * Applies the loopback-only rule to libcurl at two points: the host in the URL before a transfer,
 * and the resolved address when a socket is opened. The second check also covers redirects and
 * names that resolve elsewhere.
 */
#include "LoopbackGuard.h"

#include "utility/Net.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>

namespace YK::Utility::Http::LoopbackGuard {
namespace {

struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

curl_socket_t OpenSocket(void*, curlsocktype, curl_sockaddr* address)
{
    if (!AddressAllowed(&address->addr))
        return CURL_SOCKET_BAD;  // libcurl reports this as a failed connect
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

}  // namespace

bool UrlAllowed(const std::string& url)
{
    if (!Net::LoopbackOnly())
        return true;
    std::unique_ptr<CURLU, UrlFree> parsed(curl_url());
    char* host = nullptr;
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME) != CURLUE_OK
        || curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK)
        return false;
    const bool allowed = Net::DestinationAllowed(host);
    // The host string belongs to libcurl's allocator, so it needs curl_free.
    curl_free(host);
    return allowed;
}

bool AddressAllowed(const sockaddr* address)
{
    if (!Net::LoopbackOnly())
        return true;
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& in6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return IN6_IS_ADDR_LOOPBACK(&in6) || (IN6_IS_ADDR_V4MAPPED(&in6) && in6.s6_addr[12] == 127);
    }
    return false;
}

void Install(CURL* handle)
{
    // Installed in both modes, since the check reads the mode at each socket.
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
    if (Net::LoopbackOnly())
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
}

}  // namespace YK::Utility::Http::LoopbackGuard
