// What a package carries of the show folder: the files the show reads, under the names it looks
// them up by, and the folder's README.txt.
#include "pack/pack.h"

#include "platform/platform.h"

#include <filesystem>

namespace pack {

std::vector<ArchiveMember> showDisk(const CheckReport& report)
{
    std::vector<ArchiveMember> members;
    std::filesystem::path folder(report.folder);
    for (const ShowFile& file : report.files) {
        ArchiveMember member{file.name, {}, false};
        if (readWholeFile((folder / file.source).string(), kMostMemberBytes, member.bytes) == WholeFile::Read)
            members.push_back(std::move(member));
    }
    return members;
}

std::vector<ArchiveMember> showMembers(const CheckReport& report)
{
    std::vector<ArchiveMember> members = showDisk(report);
    std::filesystem::path folder(report.folder);
    ArchiveMember readme{"README.txt", {}, false};
    if (readWholeFile((folder / "README.txt").string(), kMostMemberBytes, readme.bytes) == WholeFile::Read)
        members.push_back(std::move(readme));
    return members;
}

}  // namespace pack
