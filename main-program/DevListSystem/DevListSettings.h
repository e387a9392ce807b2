#pragma once
// Configuration keys of the device workers and the system's own values. The password key
// text and the IV filler of the stored passwords are StoreSettings', shared with the login
// program; the earlier version's marker, scrambler key and table must match its files.
// None of them is ever logged.
namespace DevListSettings {

// The first bytes of an earlier version's device list file.
constexpr const char* kLegacyMarkerKey = "devlist.legacyMarker";
constexpr const char* kLegacyMarker = "VYR DEVLIST 1.0";

// Hexadecimal: the scrambler's 16-byte default key and its 128-byte table.
constexpr const char* kLegacyXorKeyKey = "devlist.legacyXorKey";
constexpr const char* kLegacyXorKey = "58c9606b3713317e2204f6e9f26f991a";
constexpr const char* kLegacyXorTableKey = "devlist.legacyXorTable";
constexpr const char* kLegacyXorTable =
    "225c6ee5ec812f3f1641b6340d99f910b6c2c999938da247eae060e235d09476"
    "139ba74c984dea8a8f2045bedf51fa033958386be09ae6f5e1d9ca870100953f"
    "0b0668c6d3a0aefbff33e0800cb5b17985c701c6f3af46d8bdd8597f507dcdb8"
    "f457a759c00427021d8eceb3f7f83513a879aeb77cf2a3b98201897d920cf0d9";

// The port a device answers direct logins on; every login to a known address uses it.
constexpr const char* kLanPortKey = "device.lanPort";
constexpr int kLanPort = 8800;

}  // namespace DevListSettings
