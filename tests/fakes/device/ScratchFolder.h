#pragma once
// A temporary folder for media a fake makes at start, removed with its files when the
// owner goes. Its path is empty when the folder could not be made.
#include <string>

namespace Fakes {

class ScratchFolder {
public:
    // Any thread. Makes /tmp/<prefix>-XXXXXX.
    explicit ScratchFolder(const std::string& prefix);
    // Owner thread. Removes the folder and everything in it.
    ~ScratchFolder();

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace Fakes
