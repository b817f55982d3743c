// What a package carries of the show folder and where: the files the show reads, under the names
// it looks them up by, the folder's README.txt, and the files one folder up placed so that the
// show's names for them lead there in the package too.
#include "pack/pack.h"

#include "platform/platform.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

namespace pack {

namespace {

namespace fs = std::filesystem;

// A show file as a package holds it: its name from the package's top, and the name the show
// looks it up by (for messages).
struct Placed {
    ArchiveMember member;
    std::string shown;
};

// The show folder's own name, under which it goes one level down; empty for a root.
std::string ownName(const std::string& folder)
{
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(fs::absolute(folder, error), error);
    return canonical.filename().string();
}

// The members placed so far, in order, and where each name is.
struct PlacedSet {
    std::vector<Placed> list;
    std::map<std::string, std::size_t> byName;
};

// Adds a member unless one of that name is there: the same bytes are the same file reached by
// two names (as "../disk/x" and "x" from the folder disk); other bytes are a clash.
std::string addPlaced(PlacedSet& placed, Placed next)
{
    auto known = placed.byName.find(next.member.name);
    if (known == placed.byName.end()) {
        placed.byName.emplace(next.member.name, placed.list.size());
        placed.list.push_back(std::move(next));
        return "";
    }
    const Placed& first = placed.list[known->second];
    if (first.member.bytes == next.member.bytes)
        return "";
    return "'" + first.shown + "' and '" + next.shown + "' are different files that would both be '" +
           next.member.name + "' in the package: rename one";
}

// The show files the packages can carry, read, each with the place its name leads to.
std::vector<std::pair<NamePlace, ArchiveMember>> carriedFiles(const CheckReport& report)
{
    std::vector<std::pair<NamePlace, ArchiveMember>> files;
    for (const ShowFile& file : report.files) {
        NamePlace place = placeOfName(file.name);
        if (place.absolute || place.foldersUp > kMostFoldersUp || place.path.empty())
            continue;
        ArchiveMember member{file.name, {}, false};
        if (readWholeFile((fs::path(report.folder) / file.source).string(), kMostMemberBytes, member.bytes) ==
            WholeFile::Read)
            files.emplace_back(place, std::move(member));
    }
    return files;
}

bool anyOutside(const std::vector<std::pair<NamePlace, ArchiveMember>>& files)
{
    return std::any_of(files.begin(), files.end(), [](const auto& file) { return file.first.foldersUp > 0; });
}

std::vector<ArchiveMember> membersOf(PlacedSet& placed)
{
    std::vector<ArchiveMember> members;
    for (Placed& one : placed.list)
        members.push_back(std::move(one.member));
    return members;
}

// The folders name passes through before each of its ".." parts, from the package's top.
void addPassedFolders(const std::string& name, const std::string& showFolder, std::vector<std::string>& folders)
{
    std::vector<std::string> path;
    if (!showFolder.empty())
        path.push_back(showFolder);
    std::istringstream parts(name);
    for (std::string part; std::getline(parts, part, '/');) {
        if (part.empty() || part == ".")
            continue;
        if (part != "..") {
            path.push_back(part);
            continue;
        }
        if (path.empty())
            return;
        std::string folder;
        for (const std::string& step : path)
            folder += (folder.empty() ? "" : "/") + step;
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
        path.pop_back();
    }
}

}  // namespace

std::string layShowFolder(const CheckReport& report, ShowLayout& layout)
{
    layout = ShowLayout();
    std::vector<std::pair<NamePlace, ArchiveMember>> files = carriedFiles(report);
    if (anyOutside(files)) {
        layout.showFolder = ownName(report.folder);
        if (layout.showFolder.empty())
            return "the show folder " + report.folder + " has no name to go one level down under";
    }
    std::string inside = layout.showFolder.empty() ? "" : layout.showFolder + "/";
    PlacedSet placed;
    for (auto& [place, member] : files) {
        std::string shown = member.name;
        member.name = (place.foldersUp > 0 ? "" : inside) + place.path;
        addPassedFolders(shown, layout.showFolder, layout.passedFolders);
        std::string problem = addPlaced(placed, {std::move(member), shown});
        if (!problem.empty())
            return problem;
    }
    ArchiveMember readme{inside + "README.txt", {}, false};
    if (readWholeFile((fs::path(report.folder) / "README.txt").string(), kMostMemberBytes, readme.bytes) ==
        WholeFile::Read) {
        std::string problem = addPlaced(placed, {std::move(readme), "README.txt"});
        if (!problem.empty())
            return problem;
    }
    layout.members = membersOf(placed);
    return "";
}

std::string layWebDisk(const CheckReport& report, std::vector<ArchiveMember>& members)
{
    members.clear();
    PlacedSet placed;
    for (auto& [place, member] : carriedFiles(report)) {
        std::string shown = member.name;
        member.name = place.path;
        std::string problem = addPlaced(placed, {std::move(member), shown});
        if (!problem.empty())
            return problem;
    }
    members = membersOf(placed);
    return "";
}

}  // namespace pack
