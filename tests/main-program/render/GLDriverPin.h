#pragma once
// Keeps the loaded Mesa driver in memory until the process ends. The driver is unloaded
// when the last GL display closes, before LeakSanitizer runs at exit; its one-time
// allocations would then show as leaks of an unknown module, which no suppression can
// name. Pinned, they are attributed to the driver and its suppression applies.
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

inline void PinGLDriver()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
