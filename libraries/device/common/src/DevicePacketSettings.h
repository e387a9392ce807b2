#pragma once
// Configuration keys of the device packet conventions and the system's own values.
// The device key pieces and the domain suffix must match the devices and the relay
// service; they are never logged.
namespace YK::Protocol::Device::Settings {

constexpr const char* kDomainSuffixKey = "device.domainSuffix";
constexpr const char* kDomainSuffix = "dev.quintavo.net";

constexpr const char* kRelayPortKey = "device.relayPort";
constexpr int kRelayPort = 8800;
constexpr const char* kStatePortKey = "device.statePort";
constexpr int kStatePort = 8900;
constexpr const char* kDispatchPortKey = "device.dispatchPort";
constexpr int kDispatchPort = 8000;

// Sixteen pieces of five characters, separated by ","; one character is taken from each,
// at the position the matching digit of the positions text gives.
constexpr const char* kDeviceKeyPiecesKey = "device.keyPieces";
constexpr const char* kDeviceKeyPieces =
    "+q$k{,RIq7O,2x~yQ,!_Y~c,Gvdmg,c]2EX,F/?]R,am;@D,ax#tL,9SAMP,K5/oL,HAnax,@t%ak,'m4kO,;vzT7,2pX)!";
constexpr const char* kDeviceKeyPositionsKey = "device.keyPositions";
constexpr const char* kDeviceKeyPositions = "3340124120440231";

}  // namespace YK::Protocol::Device::Settings
