#pragma once
// "time_t" as a Qt meta type, for the search requests that cross threads in queued signals.
// Qt warns when one typedef name is registered as two types, so every worker registers it
// here, always as the 64-bit integer type.

// Any thread. Registers "time_t" and "time_t&"; repeating it is harmless.
void RegisterTimeMetaType();
