// The Windows and web packages: the player, the show folder and a README in one zip under a
// folder named after the output, written whole; and the web disk alone.
#include "pack/pack.h"

#include "platform/platform.h"

#include <algorithm>
#include <filesystem>

namespace pack {

namespace {

namespace fs = std::filesystem;

// A zip without its 64-bit extension holds at most this many members of at most 4 GiB.
constexpr std::size_t kMaxZipMembers = 0xFFFF;
// writeZip holds the sum of the members' bytes before deflating to this, so a package is measured
// by its unpacked size.
constexpr std::uint64_t kMaxZipBytes = 0xFFFFFFFFu;

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Looks at the last character already written, so line ends that are CR LF stay as they are:
// "a\r\nb\n" becomes "a\r\nb\r\n". A text that has gone through once comes out unchanged the
// second time.
std::string withCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n' && (out.empty() || out.back() != '\r'))
            out += '\r';
        out += c;
    }
    return out;
}

// The player's files, and licenses/ when the player folder has it.
std::vector<ArchiveMember> playerMembers(const PlayerPlace& player, const std::vector<std::string>& files,
                                         bool programs)
{
    std::vector<ArchiveMember> members;
    // The callers' lists repeat the names that playerFiles in players.cpp looks for when
    // findPlayer accepts a folder; keep the two in step.
    for (const std::string& file : files) {
        ArchiveMember member{file, {}, programs && fs::path(file).extension() == ".exe"};
        if (readWholeFile((fs::path(player.folder) / file).string(), kMostMemberBytes, member.bytes) == WholeFile::Read)
            members.push_back(std::move(member));
    }
    // With an error code the iterator over a missing licenses folder is simply the end, so the
    // loop does not run and nothing is thrown.
    std::error_code error;
    fs::path licenses = fs::path(player.folder) / "licenses";
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(licenses, error)) {
        if (entry.is_regular_file(error))
            names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order; sorting gives the same member order whenever
    // the same files are there.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        ArchiveMember member{"licenses/" + name, {}, false};
        if (readWholeFile((licenses / name).string(), kMostMemberBytes, member.bytes) == WholeFile::Read)
            members.push_back(std::move(member));
    }
    return members;
}

// The disk's name: the output's file name without its extension.
std::string diskName(const std::string& output)
{
    // Only the last extension goes: "out/my.disk.zip" gives "my.disk".
    return fs::path(output).stem().string();
}

// Written with plain line feeds; packWindows passes the text through withCrLf before storing it.
std::string windowsReadme(const std::string& disk)
{
    return disk + " - a music disk for Zelvanore\n"
           "==============================\n\n"
           "Double-click zelvanore.exe to play the disk. It reads its files from the\n"
           "folder it runs in: keep it beside the IMAGES and Musics folders.\n\n"
           "During the first two phases any key ends the show. In the text phase F1-F12\n"
           "choose the music and Esc ends the show. The show writes its log to\n"
           "stdout.txt beside zelvanore.exe.\n\n"
           "zelvanore-pack.exe check . (in a command prompt in this folder) checks the\n"
           "disk's files as the show reads them.\n\n"
           "The libraries' licenses are in licenses\\.\n";
}

// Unlike the Windows text, this one is stored with its line feeds as they stand.
std::string webReadme(const std::string& disk)
{
    return disk + " - a music disk for Zelvanore in a web browser\n"
           "==============================\n\n"
           "Serve this folder over HTTP with any static web server and open index.html,\n"
           "for example:\n\n"
           "    python3 -m http.server 8080 --bind 127.0.0.1\n\n"
           "then http://127.0.0.1:8080/ . Browsers load the show's files only from a web\n"
           "server, not from a file:// address. Click or press a key to start. In the text\n"
           "phase F1-F12 choose the music and Esc ends the show.\n\n"
           "The disk is zelvanore.disk, written by zelvanore-pack; another disk packed the\n"
           "same way plays from index.html?disk=NAME when NAME.disk lies beside it.\n\n"
           "The libraries' licenses are in licenses/.\n";
}

// Puts every member under the folder, writes the zip whole at output.
std::string writeZip(const std::string& output, std::vector<ArchiveMember> members)
{
    std::string folder = diskName(output);
    // The name goes in front of every member, so it must be a safe part by itself. An output
    // ending in a slash gives an empty name and one ending in ".." gives "..": both stop here with
    // a message about the output rather than about some member.
    if (!safeMemberName(folder) || folder.find('/') != std::string::npos)
        return "the zip's folder would be named '" + folder + "' after " + output + ": name the zip otherwise";
    // Summed in 64 bits, as a few large members together can pass what 32 bits hold.
    std::uint64_t total = 0;
    for (ArchiveMember& member : members) {
        // The members are this function's own copy, so they can be renamed in place: for
        // "out/demo.zip", "README.txt" becomes "demo/README.txt".
        member.name = folder + "/" + member.name;
        total += member.bytes.size();
    }
    if (members.size() > kMaxZipMembers || total > kMaxZipBytes)
        return "the package would exceed what a zip holds (65,535 files, 4 GiB)";
    // The archive is built in memory first, and output is touched only when zipArchive reports no
    // problem.
    std::vector<std::uint8_t> zip;
    std::string problem = zipArchive(members, zip);
    return problem.empty() ? writeFileWhole(output, zip) : problem;
}

// A name inside the show folder of a layout.
std::string inShowFolder(const ShowLayout& layout, const std::string& name)
{
    // An empty showFolder means the top of the package. Joining it regardless would give
    // "/README.txt", whose empty first part safeMemberName refuses.
    return layout.showFolder.empty() ? name : layout.showFolder + "/" + name;
}

bool hasMember(const std::vector<ArchiveMember>& members, const std::string& name)
{
    return std::any_of(members.begin(), members.end(), [&](const ArchiveMember& m) { return m.name == name; });
}

}  // namespace

std::string packWindows(const PackRequest& request, const CheckReport& report, const PlayerPlace& player)
{
    ShowLayout layout;
    // Laid out first because layout.showFolder decides where the player's files and the README go.
    std::string problem = layShowFolder(report, layout);
    if (!problem.empty())
        return problem;
    // A double-click runs zelvanore.exe in its own folder: it goes into the show folder.
    std::vector<ArchiveMember> members = playerMembers(player, {"zelvanore.exe", "zelvanore-pack.exe"}, true);
    // The licenses move along with the programs: with showFolder "demo" they become
    // "demo/licenses/...", beside zelvanore.exe as the README says.
    for (ArchiveMember& member : members)
        member.name = inShowFolder(layout, member.name);
    std::string readmeName = inShowFolder(layout, "README.txt");
    // These names already start at the package's top, so they get no second prefix.
    for (ArchiveMember& member : layout.members) {
        // Notepad's line ends for the README the disk brings, as for the one made here.
        if (member.name == readmeName)
            member.bytes = bytesOf(withCrLf(std::string(member.bytes.begin(), member.bytes.end())));
        // Moves the member out of the layout, so from here on names are to be looked up in
        // members, not in layout.members.
        members.push_back(std::move(member));
    }
    // Asked only after the loop, when a README from the show folder would have arrived. The text
    // made here is used only if none did.
    if (!hasMember(members, readmeName))
        members.push_back({readmeName, bytesOf(withCrLf(windowsReadme(diskName(request.output)))), false});
    return writeZip(request.output, std::move(members));
}

std::string packWeb(const PackRequest& request, const CheckReport& report, const PlayerPlace& player)
{
    std::vector<ArchiveMember> disk;
    std::string problem = layWebDisk(report, disk);
    std::vector<std::uint8_t> diskBytes;
    // The show's files go into one web disk, which then becomes a single member of the zip. A
    // problem in laying them out skips webDisk, and either problem returns before the player's
    // files are read.
    if (problem.empty())
        problem = webDisk(disk, diskBytes);
    if (!problem.empty())
        return problem;
    std::vector<ArchiveMember> members =
        playerMembers(player, {"index.html", "zelvanore.js", "zelvanore.wasm"}, false);
    // The name is fixed, whatever the output is called; webReadme tells the user the same name.
    members.push_back({"zelvanore.disk", std::move(diskBytes), false});
    ArchiveMember readme{"README.txt", {}, false};
    // layWebDisk brings no README, so it is read from the show folder here and lies beside the
    // disk, not in it. One that is absent, cannot be read or is empty is replaced by the text made
    // for the web.
    if (readWholeFile((fs::path(report.folder) / "README.txt").string(), kMostMemberBytes, readme.bytes) !=
            WholeFile::Read ||
        readme.bytes.empty())
        readme.bytes = bytesOf(webReadme(diskName(request.output)));
    members.push_back(std::move(readme));
    return writeZip(request.output, std::move(members));
}

std::string packDisk(const PackRequest& request, const CheckReport& report)
{
    std::vector<ArchiveMember> members;
    std::vector<std::uint8_t> disk;
    // No player, README or zip folder here: the web disk's bytes are themselves the output file.
    std::string problem = layWebDisk(report, members);
    if (problem.empty())
        problem = webDisk(members, disk);
    // Reached with a problem from either step, this returns it and leaves the output path
    // untouched.
    return problem.empty() ? writeFileWhole(request.output, disk) : problem;
}

}  // namespace pack
