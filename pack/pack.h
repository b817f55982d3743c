// zelvanore-pack: the maker's check of a show folder (read as the show reads it, with the show's
// own readers) and the packers that ship it for Windows, the browser and Debian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

// ---- The check ----

enum class Severity { Warning, Error };

// One line of the check: PATH is written as the file that names it writes it (the configuration,
// an object, an animation file).
struct Finding {
    Severity severity;
    std::string path;
    std::string message;
};

// A file the show reads: the name it looks it up by (slashes forward, relative to the folder) and
// the file that answers it on disk (relative to the folder; another letter case, or a fallback place).
struct ShowFile {
    std::string name;
    std::string source;
};

// What the music library makes of a module the configuration names.
struct ModuleEntry {
    std::string use;   // "main", "F1" .. "F12"
    std::string path;  // as the configuration writes it; "NONE" for a silent key
    bool loaded;
    std::string format;
    std::string formatName;
    double seconds;
    int channels;
};

struct CheckReport {
    std::string folder;
    std::vector<Finding> findings;  // in the order the show meets them
    std::vector<ShowFile> files;    // in the order the show reads them, each name once
    std::vector<ModuleEntry> modules;
    int fontWidth = 0;  // 0 when the font is not read
    int fontHeight = 0;
    int errors() const;
    int warnings() const;
};

// Reads the show folder as the show would (the working directory is the folder meanwhile and
// given back afterwards): nothing drawn, no sound device, nothing printed.
CheckReport checkShowFolder(const std::string& folder);

// One line a finding ("error: PATH: message"), then the summary line.
std::string textReport(const CheckReport& report);

// The same as one JSON object.
std::string jsonReport(const CheckReport& report);

// ---- Names inside a package ----

// A package carries the files the show reads from one folder above its own (a name such as
// "../Objects/car.lwo") beside the show folder; it carries nothing from higher up, and nothing
// named by an absolute path.
constexpr int kMostFoldersUp = 1;

// Where a name the show looks a file up by leads from the show folder: absolute ("/x", "C:/x"),
// or foldersUp folders above it (0 inside it) and then down along path, which has no empty, "."
// or ".." part ("IMAGES/../x" is "x" up 0, "../a/../../b" is "b" up 2).
struct NamePlace {
    bool absolute = false;
    int foldersUp = 0;
    std::string path;
};
NamePlace placeOfName(const std::string& name);

// A name a package may hold: relative, at most 1024 bytes, its parts neither empty, "." nor "..",
// no backslash or NUL, no drive ("C:") in front. Every writer refuses any other name.
bool safeMemberName(const std::string& name);

// ---- Archives written whole ----

// A member of an archive: its name inside, its bytes and whether it is a program.
struct ArchiveMember {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool executable = false;
};

// The writers' last guard: the problem with a name that is not safe (or with the first member
// whose name is not), or empty.
std::string unsafeNameProblem(const std::string& name);
std::string unsafeMemberProblem(const std::vector<ArchiveMember>& members);

// The bytes of a zip archive holding members (deflated where that makes them smaller) into out.
// The problem, or empty; a member name that is not safe writes nothing.
std::string zipArchive(const std::vector<ArchiveMember>& members, std::vector<std::uint8_t>& out);

// Writes bytes under a temporary name beside path and renames it over path, so that path is
// never left partly written. The problem, or empty on success.
std::string writeFileWhole(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A member of any package holds at most this many bytes: the web disk gives each member's size in
// 32 bits, and a zip without its 64-bit extension holds no more. Larger files are not read.
constexpr std::size_t kMostMemberBytes = 0xFFFFFFFFu;

// ---- The web disk: the show folder as one file the page writes into its file system ----

// "ZELVADSK", a version, the member count, then per member its name and size, then the bytes,
// into out. The problem, or empty; a member name that is not safe writes nothing.
std::string webDisk(const std::vector<ArchiveMember>& members, std::vector<std::uint8_t>& out);

// Reads a web disk back; false (members cleared) when it is not one, is damaged or holds a name
// that is not safe.
bool readWebDisk(const std::uint8_t* data, std::size_t size, std::vector<ArchiveMember>& members);

// ---- Packing ----

struct PackRequest {
    std::string target;  // "windows", "web" or "deb"
    std::string folder;
    std::string output;
    std::string player;  // --player DIR, or empty
    std::string name;    // deb: the disk's name
    std::string version; // deb: the package version
    bool force = false;
};

// The show folder laid out for a package: the members under their names from the package's top,
// and the folder the show runs in, relative to that top ("" for the top itself).
struct ShowLayout {
    std::string showFolder;
    std::vector<ArchiveMember> members;
    // Folders a name passes through before a "..", from the package's top: Linux resolves "a/.."
    // only where a exists, as it did on the maker's disk (Windows and the browser resolve ".." by
    // the name alone).
    std::vector<std::string> passedFolders;
};

// For Windows and Debian, where ".." leads to the real parent: the show files under the names the
// show looks them up by, with the folder's README.txt when it has one. When a file lies one folder
// up, the show folder goes one level down under its own name and such files lie beside it. Files
// further up or named by absolute paths are left out (the check calls them errors). The problem
// (two files that would take one name), or empty.
std::string layShowFolder(const CheckReport& report, ShowLayout& layout);

// The show files alone as the web disk holds them (no README). In the browser the show runs in the
// root of its file system, whose parent is the root itself: a file one folder up lies in the root
// under its path from there. The problem (two files that would take one name), or empty.
std::string layWebDisk(const CheckReport& report, std::vector<ArchiveMember>& members);

// Where the players are found: the installed package's, then build-windows/ and build-web/ of the
// source tree, then --player. The folder holding the target's player and how it was found, or
// empty (problem set).
struct PlayerPlace {
    std::string folder;
    std::string how;
};
PlayerPlace findPlayer(const std::string& target, const std::string& requested, const std::string& programPath,
                       std::string& problem);

// The packages, and the web disk alone: the members written as one file at request.output. The
// problem, or empty.
std::string packWindows(const PackRequest& request, const CheckReport& report, const PlayerPlace& player);
std::string packWeb(const PackRequest& request, const CheckReport& report, const PlayerPlace& player);
std::string packDisk(const PackRequest& request, const CheckReport& report);
std::string packDeb(const PackRequest& request, const CheckReport& report);

}  // namespace pack
