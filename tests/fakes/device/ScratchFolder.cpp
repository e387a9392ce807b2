/*
 * Makes a uniquely named folder under /tmp and deletes it with rm on destruction.
 */
#include "ScratchFolder.h"

#include "LiveMedia.h"

#include <stdlib.h>

#include <vector>

namespace Fakes {

ScratchFolder::ScratchFolder(const std::string& prefix)
{
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back('\0');
    // mkdtemp overwrites the X characters in place, so it needs a writable, zero-terminated copy.
    if (mkdtemp(text.data()))
        m_path = text.data();
}

ScratchFolder::~ScratchFolder()
{
    if (!m_path.empty())
        RunProgram({"rm", "-rf", "--", m_path});
}

}  // namespace Fakes
