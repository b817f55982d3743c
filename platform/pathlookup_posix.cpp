// Paths as Windows finds them: a path that does not exist as written is looked up without regard
// to letter case, one component at a time.
#include "platform/platform.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

// ASCII only, whatever the locale: content names are compared byte by byte otherwise.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(const char* a, const std::string& b)
{
    std::size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return a[i] == '\0' && i == b.size();
}

// Windows separates components with either slash.
bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::vector<std::string> splitComponents(const char* path)
{
    std::vector<std::string> components;
    std::string current;
    for (const char* c = path; *c; ++c) {
        if (isSeparator(*c)) {
            if (!current.empty())
                components.push_back(current);
            current.clear();
        } else {
            current += *c;
        }
    }
    if (!current.empty())
        components.push_back(current);
    return components;
}

std::string joined(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A symbolic link (or a file system without entry types) needs a stat; a link loop fails it.
bool isFolder(const std::string& folder, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat info;
    return stat(joined(folder, entry.d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The name in folder that equals wanted without regard to case, the first in byte order;
// folders only unless anyKind. Empty when none. One listing of the folder.
std::string matchInFolder(const std::string& folder, const std::string& wanted, bool anyKind)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (const dirent* entry = readdir(dir)) {
        if (!equalIgnoringCase(entry->d_name, wanted))
            continue;
        if (!best.empty() && std::strcmp(entry->d_name, best.c_str()) >= 0)
            continue;
        if (anyKind || isFolder(folder, *entry))
            best = entry->d_name;
    }
    closedir(dir);
    return best;
}

bool missingAsWritten(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

}  // namespace

std::string findPathIgnoringCase(const char* path)
{
    if (!path || !*path)
        return {};
    std::vector<std::string> components = splitComponents(path);
    if (components.empty())
        return {};
    std::string found = isSeparator(path[0]) ? "/" : "";
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string& wanted = components[i];
        // These two name the same folders in any case; they are not looked up.
        if (wanted == "." || wanted == "..") {
            found = joined(found, wanted);
            continue;
        }
        std::string match = matchInFolder(found, wanted, i + 1 == components.size());
        if (match.empty())
            return {};
        found = joined(found, match);
    }
    return found;
}

std::string existingPath(const char* path)
{
    if (!path || !*path)
        return {};
    struct stat info;
    if (stat(path, &info) == 0)
        return path;
    return findPathIgnoringCase(path);
}

FILE* openFound(const char* path, const char* mode)
{
    if (!path)
        return nullptr;
    FILE* file = std::fopen(path, mode);
    if (file || !missingAsWritten(errno))
        return file;
    std::string found = findPathIgnoringCase(path);
    if (found.empty() || found == path) {
        errno = ENOENT;
        return nullptr;
    }
    return std::fopen(found.c_str(), mode);
}
