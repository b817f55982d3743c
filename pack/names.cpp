// Names inside a package: where a name the show looks a file up by leads from the show folder,
// and the member names every writer accepts.
#include "pack/pack.h"

#include <vector>

namespace pack {

namespace {

constexpr std::size_t kMostNameBytes = 1024;

std::vector<std::string> partsOf(const std::string& name)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = name.find('/', start);
        parts.push_back(name.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

// "C:" in front names a drive on Windows, where the show was made to run, whatever follows it.
bool hasDrive(const std::string& name)
{
    char c = name.size() >= 2 ? name[0] : '\0';
    return name.size() >= 2 && name[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

}  // namespace

NamePlace placeOfName(const std::string& name)
{
    NamePlace place;
    if (name.empty() || name[0] == '/' || name[0] == '\\' || hasDrive(name)) {
        place.absolute = !name.empty();
        return place;
    }
    std::vector<std::string> kept;
    for (const std::string& part : partsOf(name)) {
        if (part.empty() || part == ".")
            continue;
        if (part != "..")
            kept.push_back(part);
        else if (!kept.empty())
            kept.pop_back();
        else
            ++place.foldersUp;
    }
    for (const std::string& part : kept)
        place.path += (place.path.empty() ? "" : "/") + part;
    return place;
}

bool safeMemberName(const std::string& name)
{
    if (name.empty() || name.size() > kMostNameBytes || hasDrive(name))
        return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    for (const std::string& part : partsOf(name)) {
        if (part.empty() || part == "." || part == "..")
            return false;
    }
    return true;
}

std::string unsafeNameProblem(const std::string& name)
{
    if (safeMemberName(name))
        return "";
    return "refused to write the member name '" + name +
           "': a package holds no absolute name, no empty, '.' or '..' part and no backslash";
}

std::string unsafeMemberProblem(const std::vector<ArchiveMember>& members)
{
    for (const ArchiveMember& member : members) {
        std::string problem = unsafeNameProblem(member.name);
        if (!problem.empty())
            return problem;
    }
    return "";
}

}  // namespace pack
