#pragma once
// Configuration keys of the preview library and the system's own values.
namespace YK::Protocol::Device::PreviewSettings {

// Deadline of the connect, of the start request and of its reply.
constexpr const char* kStartTimeoutKey = "devicepreview.startTimeoutSeconds";
constexpr int kStartTimeout = 5;
// A running stream that delivers nothing for this long counts as lost.
constexpr const char* kStallTimeoutKey = "devicepreview.stallTimeoutSeconds";
constexpr int kStallTimeout = 10;
// How long a stop waits for its request to leave before it closes the connection.
constexpr int kStopGraceMs = 1000;

}  // namespace YK::Protocol::Device::PreviewSettings
