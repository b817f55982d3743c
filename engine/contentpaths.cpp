// Where content made on another machine keeps its files: the fixed list of places to try for
// a path that an object or scene file names, when that path does not exist as written.
#include "engine/internal.h"

#include "platform/platform.h"

#include <algorithm>
#include <vector>

namespace {

// Bounds of the list, so that a hostile path cannot make it long: the tails of at most this
// many trailing components, under at most this many folders.
constexpr std::size_t kMaxTails = 8;
constexpr std::size_t kMaxFolders = 9;

std::vector<std::string> splitComponents(const std::string& path)
{
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > start)
            components.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return components;
}

bool leavesTheTree(const std::vector<std::string>& components)
{
    return std::find(components.begin(), components.end(), "..") != components.end();
}

std::string joinComponents(const std::vector<std::string>& components, std::size_t from)
{
    std::string path;
    for (std::size_t i = from; i < components.size(); ++i)
        path += (path.empty() ? "" : "/") + components[i];
    return path;
}

// A drive prefix ("C:", "Q:") and the slashes after it are dropped.
std::string withoutDrive(const std::string& path)
{
    std::size_t start = 0;
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        start = 2;
    while (start < path.size() && path[start] == '/')
        ++start;
    return path.substr(start);
}

// The folder of the referring file and its parents up to the working directory (""); just
// the working directory when that folder lies outside its tree.
std::vector<std::string> folderChain(const std::string& folder)
{
    std::vector<std::string> components = splitComponents(folder);
    if (folder.empty() || folder[0] == '/' || leavesTheTree(components))
        return {""};
    if (components.size() > kMaxFolders - 1)
        components.resize(kMaxFolders - 1);
    std::vector<std::string> chain;
    for (std::size_t n = components.size();; --n) {
        std::vector<std::string> head(components.begin(), components.begin() + static_cast<long>(n));
        chain.push_back(joinComponents(head, 0));
        if (n == 0)
            break;
    }
    return chain;
}

void addCandidate(std::vector<std::string>& list, const std::string& candidate, const std::string& written)
{
    if (candidate.empty() || candidate == written || leavesTheTree(splitComponents(candidate)))
        return;
    if (std::find(list.begin(), list.end(), candidate) == list.end())
        list.push_back(candidate);
}

}  // namespace

std::string folderOf(const std::string& path)
{
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<std::string> contentCandidates(const std::string& written, const std::string& folder,
                                           bool imagesFolder)
{
    std::vector<std::string> list;
    std::string stripped = withoutDrive(written);
    std::vector<std::string> components = splitComponents(stripped);
    if (components.empty())
        return list;
    addCandidate(list, joinComponents(components, 0), written);
    std::size_t firstTail = components.size() > kMaxTails ? components.size() - kMaxTails : 0;
    std::vector<std::string> folders = folderChain(folder);
    for (std::size_t t = firstTail; t < components.size(); ++t) {
        std::string tail = joinComponents(components, t);
        for (const std::string& base : folders)
            addCandidate(list, base.empty() ? tail : base + "/" + tail, written);
    }
    if (imagesFolder)
        addCandidate(list, "IMAGES/" + components.back(), written);
    return list;
}

std::string findContentFile(const std::string& written, const std::string& folder)
{
    for (const std::string& candidate : contentCandidates(written, folder, false)) {
        if (!existingPath(candidate.c_str()).empty())
            return candidate;
    }
    return {};
}

std::string sceneObjectPath(std::string written, const std::string& sceneFile)
{
    toForwardSlashes(written.data());
    if (existingPath(written.c_str()).empty()) {
        std::string found = findContentFile(written, folderOf(sceneFile));
        if (!found.empty())
            return found;
    }
    return written;
}
