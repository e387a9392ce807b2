#pragma once
// One scratch file per fuzzing process, rewritten for every input.
#include <cstdlib>
#include <string>
#include <unistd.h>

inline const std::string& ScratchPath()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        std::string name = std::string(folder && *folder ? folder : "/tmp") + "/vyr_fuzz_XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0)
            std::abort();
        close(fd);
        return name;
    }();
    return path;
}
