/*
 * Looks up settings by key in one process-wide store, where an override wins over an entry from
 * the file. Text and Number both go through Find, which loads the file under the lock before
 * searching, and they use the caller's fallback when neither map has the key. Clearing the
 * overrides leaves the file entries in place, so those show through again.
 */
#include "utility/Config.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

namespace YK::Utility::Config {
namespace {

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

class Store {
public:
    static Store& Instance()
    {
        static Store store;
        return store;
    }

    bool Find(std::string_view key, std::string& value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Runs with the mutex already held, so LoadFileOnce must not lock it again.
        LoadFileOnce();
        const std::string k(key);
        if (auto it = m_overrides.find(k); it != m_overrides.end()) {
            value = it->second;
            return true;
        }
        if (auto it = m_file.find(k); it != m_file.end()) {
            value = it->second;
            return true;
        }
        return false;
    }

    void Override(const std::string& key, const std::string& value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_overrides[key] = value;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_overrides.clear();
    }

private:
    void LoadFileOnce()
    {
        if (m_fileLoaded)
            return;
        // Set before the file is opened, so an unset variable or an unreadable file is not tried
        // again.
        m_fileLoaded = true;
        const char* path = std::getenv("VYR_CONFIG");
        if (!path || !*path)
            return;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            // Trimming also removes the "\r" of Windows line ends and lets an indented "#" start a
            // comment.
            line = Trim(line);
            if (line.empty() || line[0] == '#')
                continue;
            const auto eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            // Only the first "=" splits the line, so "a.url = x?b=1" stores "x?b=1" under "a.url".
            // A repeated key keeps its last value.
            m_file[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
        }
    }

    std::mutex m_mutex;  // guards every member below
    bool m_fileLoaded = false;
    std::map<std::string, std::string> m_file;
    std::map<std::string, std::string> m_overrides;
};

}  // namespace

std::string Text(std::string_view key, std::string_view fallback)
{
    std::string value;
    if (Store::Instance().Find(key, value))
        return value;
    return std::string(fallback);
}

int Number(std::string_view key, int fallback)
{
    std::string value;
    if (!Store::Instance().Find(key, value))
        return fallback;
    int result = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), result);
    // The number must fill the whole value: "80x" stops early, and an empty or overflowing value
    // sets ec. An override that fails here gives the fallback, not the file's entry.
    if (ec != std::errc() || end != value.data() + value.size())
        return fallback;
    return result;
}

void Override(const std::string& key, const std::string& value)
{
    Store::Instance().Override(key, value);
}

void ClearOverrides()
{
    Store::Instance().Clear();
}

}  // namespace YK::Utility::Config
