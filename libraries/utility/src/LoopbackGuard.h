#pragma once
// The HTTP side of the loopback-only mode: a URL check before every transfer and a
// socket check inside libcurl, so nothing that resolves or redirects elsewhere gets out.
#include <curl/curl.h>

#include <string>

struct sockaddr;

namespace YK::Utility::Http::LoopbackGuard {

// Any thread. Whether a transfer to url may start. In loopback-only mode the URL's host
// must pass Net::DestinationAllowed; a URL without a readable host is refused.
bool UrlAllowed(const std::string& url);

// Any thread. Whether libcurl may open a socket to address: in loopback-only mode only
// 127.0.0.0/8, ::1 and IPv4-mapped 127.0.0.0/8.
bool AddressAllowed(const sockaddr* address);

// Thread that owns handle. Installs the socket check and, in loopback-only mode, keeps
// proxies out of the way so loopback transfers go straight to their host.
void Install(CURL* handle);

}  // namespace YK::Utility::Http::LoopbackGuard
