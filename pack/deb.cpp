// The Debian package of a disk: zelvanore-NAME (architecture all, depending on zelvanore) with
// the show folder under /usr/share/zelvanore/disks/NAME (one level further down, under its own
// name, when it reads files one folder up, which lie beside it), a launcher in /usr/games, its
// manual page, a desktop entry and the documents Debian asks for, built by dpkg-deb from a staging
// tree.
#include "pack/pack.h"

#include "pack/bytes.h"
#include "platform/platform.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <random>

namespace pack {

namespace {

namespace fs = std::filesystem;

// No leading slash, because writeTree joins paths to the staging root with operator/, and an
// absolute right-hand side would replace that root. The manual page adds the slash itself, and the
// launcher spells the same folder out as ../share/zelvanore/disks/, so a change here has to be
// made there too.
constexpr char kDisksFolder[] = "usr/share/zelvanore/disks/";

// One entry of the staging tree. When folder is set, writeTree makes the directory and looks at
// neither bytes nor executable.
struct DebFile {
    std::string path;  // inside the package, without the leading slash
    std::vector<std::uint8_t> bytes;
    bool executable;
    bool folder = false;  // an empty folder the show's names pass through
};

// Only the text's own characters are copied: no terminating zero ends up in the packaged file.
std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// gzip at the best compression without a name or time stamp, as Debian wants its documents.
std::vector<std::uint8_t> gzipped(const std::string& text)
{
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format; byte 9 of that header is the system byte set below.
    std::vector<std::uint8_t> out =
        compressed(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), MAX_WBITS + 16);
    // The system byte as on Debian (Unix), whatever system wrote it.
    if (out.size() > 9)
        out[9] = 3;
    return out;
}

// Debian's package names: lower-case letters, digits, '+', '-' and '.', starting alphanumeric.
bool validName(const std::string& name)
{
    // The casts matter because the character tests are undefined for negative char values. The
    // name goes unquoted into paths, the launcher and the desktop entry, and the allowed set has
    // no slash, space or quote.
    if (name.empty() || !(std::islower(static_cast<unsigned char>(name[0])) || std::isdigit(static_cast<unsigned char>(name[0]))))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
               c == '+' || c == '-' || c == '.';
    });
}

// Accepts "1.0" and "1.0~rc1"; refuses an empty version, "v1.0" for its first letter, and "2:1.0",
// since a colon is not in the set.
bool validVersion(const std::string& version)
{
    if (version.empty() || !std::isdigit(static_cast<unsigned char>(version[0])))
        return false;
    return std::all_of(version.begin(), version.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '~' || c == '-';
    });
}

std::string maintainer()
{
    const char* name = std::getenv("DEBFULLNAME");
    const char* mail = std::getenv("DEBEMAIL");
    // A variable that is set but empty counts as unset, and each half falls back by itself: with
    // DEBFULLNAME alone, that name stands beside the default address. The control file and the
    // changelog both call this, so they name the same maintainer.
    return std::string(name && *name ? name : "Zelvanore disk maker") + " <" +
           (mail && *mail ? mail : "disk-maker@users.noreply.zelvanore.example") + ">";
}

// A word the shell takes as it is, whatever it holds.
std::string shellWord(const std::string& text)
{
    // Between single quotes the shell takes each character literally except the quote itself, so a
    // quote closes the word, is added escaped, and opens it again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string launcher(const std::string& name, const std::string& showFolder)
{
    // Relative to itself, as zelvanore-demo is, so that an unpacked tree plays too.
    std::string below = showFolder.empty() ? "" : "/" + shellWord(showFolder);
    // The show folder's name has not passed validName, hence its own quoting; for disk "demo" and
    // folder "my disk" the target ends in disks/demo"/'my disk', which the shell joins into one
    // word. With set -e a failed cd ends the script, so the player never starts in the wrong
    // directory. exec puts the player in the shell's place, so its exit status is the launcher's.
    return "#!/bin/sh\n"
           "# Runs the show on the disk " + name + " installed with this package, from any directory.\n"
           "set -e\n"
           "here=$(dirname \"$(readlink -f \"$0\")\")\n"
           "cd \"$here/../share/zelvanore/disks/" + name + "\"" + below + "\n"
           "exec \"$here/zelvanore\" \"$@\"\n";
}

std::string manualPage(const std::string& name, const std::string& version)
{
    // The section number 6 has to agree with the man6 folder and the .6.gz ending given in
    // packageFiles. The doubled backslash reaches the page as \-, which roff prints as a minus
    // sign.
    return ".TH ZELVANORE-" + name + " 6 \"\" \"zelvanore-" + name + " " + version + "\" \"Games\"\n"
           ".SH NAME\n"
           "zelvanore-" + name + " \\- play the music disk " + name + "\n"
           ".SH SYNOPSIS\n"
           ".B zelvanore-" + name + "\n"
           ".SH DESCRIPTION\n"
           ".B zelvanore-" + name + "\n"
           "runs the Zelvanore show on the disk installed in\n"
           ".IR /" + kDisksFolder + name + ",\n"
           "from any directory. During the first two phases any key ends the show; in the text\n"
           "phase F1 to F12 choose the music and Esc ends the show.\n"
           ".SH SEE ALSO\n"
           ".BR zelvanore (6),\n"
           ".BR zelvanore-pack (1)\n";
}

std::string desktopEntry(const std::string& name)
{
    // Exec gives a bare command name, found through PATH, so it has to stay the same as the
    // launcher's name under usr/games.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Zelvanore: " + name + "\n"
           "GenericName=Music disk\n"
           "Comment=The music disk " + name + ", played by Zelvanore\n"
           "Exec=zelvanore-" + name + "\n"
           "Icon=zelvanore\n"
           "Terminal=false\n"
           "Categories=AudioVideo;Audio;Player;\n"
           "Keywords=music;tracker;demo;3D;\n";
}

std::string changelog(const std::string& name, const std::string& version)
{
    // Debian's changelog format needs the two-space indent, the " -- " before the maintainer and
    // the two spaces before the date. The date is a constant, so the text depends only on name,
    // version and maintainer.
    return "zelvanore-" + name + " (" + version + ") unstable; urgency=medium\n\n"
           "  * The music disk " + name + ", packed by zelvanore-pack.\n\n"
           " -- " + maintainer() + "  Thu, 01 Jan 2026 00:00:00 +0000\n";
}

std::string thisYear()
{
    std::time_t now = std::time(nullptr);
    std::tm* parts = std::gmtime(&now);
    // tm_year counts from 1900, so 126 gives 2026; gmtime may return null, and then a fixed year
    // is used.
    return std::to_string(parts ? parts->tm_year + 1900 : 2026);
}

std::string copyright(const std::string& name)
{
    // In this format a line that starts with a space continues the field above it, so the leading
    // spaces in Comment and License have to stay.
    return "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
           "Upstream-Name: zelvanore-" + name + "\n"
           "Comment: The music disk " + name + " (its objects, images, animations, texts and\n"
           " modules), packed by zelvanore-pack.\n\n"
           "Files: *\n"
           "Copyright: " + thisYear() + " the authors of the disk " + name + "\n"
           "License: unchosen\n"
           " The disk's authors have given no licence here: all rights are reserved by them.\n";
}

// Judges the bit patterns of lead and continuation bytes. C3 A9 passes: C3 >> 5 is 6, so one more
// byte is due, and A9 >> 6 is 2. A lone E9, as an 8-bit font encoding may hold, fails: E9 >> 4 is
// 14, so two more bytes are due.
bool isUtf8(const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        std::uint8_t c = bytes[i];
        // The count of continuation bytes follows from the lead byte's high bits; 9 marks a byte
        // that cannot start a character, such as a stray continuation byte.
        std::size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        // Refusing a sequence cut short by the end of the data keeps the loop below within the
        // vector.
        if (extra == 9 || i + extra >= bytes.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((bytes[i + k] >> 6) != 2)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

// Text pages in the 8-bit encoding of the show's font are what the show reads, not a mistake.
std::string lintianOverrides(const std::string& name, const std::vector<DebFile>& files)
{
    // One line per matching file; with no match the text stays empty, and packageFiles then leaves
    // out the overrides file.
    std::string text;
    for (const DebFile& file : files) {
        if (fs::path(file.path).extension() == ".txt" && !isUtf8(file.bytes))
            text += "zelvanore-" + name + ": national-encoding [" + file.path + "]\n";
    }
    return text;
}

// The package's files; the problem, or empty.
std::string packageFiles(const PackRequest& request, const CheckReport& report, std::vector<DebFile>& files)
{
    const std::string& name = request.name;
    std::string doc = "usr/share/doc/zelvanore-" + name + "/";
    ShowLayout layout;
    std::string problem = layShowFolder(report, layout);
    if (!problem.empty())
        return problem;
    // The bytes are moved, not copied, so after this loop the contents are in files and no longer
    // in layout.members.
    for (ArchiveMember& member : layout.members)
        files.push_back({kDisksFolder + name + "/" + member.name, std::move(member.bytes), false});
    // Taken while files holds only the disk's own members, and after the loop above, since it
    // reads their bytes to judge the encoding.
    std::string overrides = lintianOverrides(name, files);
    // The system resolves a name such as a/../b only while the folder a exists, so a folder that a
    // show name merely passes through needs an entry even if it holds no file.
    for (const std::string& folder : layout.passedFolders)
        files.push_back({kDisksFolder + name + "/" + folder, {}, false, true});
    // The launcher is the only entry marked executable; writeTree gives the other files mode 0644.
    files.push_back({"usr/games/zelvanore-" + name, bytesOf(launcher(name, layout.showFolder)), true});
    files.push_back({"usr/share/man/man6/zelvanore-" + name + ".6.gz", gzipped(manualPage(name, request.version)), false});
    files.push_back({"usr/share/applications/zelvanore-" + name + ".desktop", bytesOf(desktopEntry(name)), false});
    files.push_back({doc + "copyright", bytesOf(copyright(name)), false});
    files.push_back({doc + "changelog.gz", gzipped(changelog(name, request.version)), false});
    if (!overrides.empty())
        files.push_back({"usr/share/lintian/overrides/zelvanore-" + name, bytesOf(overrides), false});
    return "";
}

// The writers' last guard: no path of the tree leaves it.
std::string unsafePath(const std::vector<DebFile>& files)
{
    // The first refused path ends the search. packDeb runs this before writeTree, so a refusal
    // leaves nothing on disk.
    for (const DebFile& file : files) {
        std::string problem = unsafeNameProblem(file.path);
        if (!problem.empty())
            return problem;
    }
    return "";
}

std::string control(const PackRequest& request, const std::vector<DebFile>& files)
{
    std::uint64_t bytes = 0;
    for (const DebFile& file : files)
        bytes += file.bytes.size();
    // Installed-Size counts units of 1024 bytes, rounded up: 2049 bytes give (2049 + 1023) / 1024
    // = 3. The package depends on zelvanore because the launcher starts the player installed
    // beside it. The description's further lines need their leading space to belong to the field.
    return "Package: zelvanore-" + request.name + "\n"
           "Version: " + request.version + "\n"
           "Architecture: all\n"
           "Maintainer: " + maintainer() + "\n"
           "Installed-Size: " + std::to_string((bytes + 1023) / 1024) + "\n"
           "Depends: zelvanore\n"
           "Section: games\n"
           "Priority: optional\n"
           "Description: music disk " + request.name + " for Zelvanore\n"
           " The show folder " + request.name + " (objects, animations, text pages and\n"
           " modules), played by the Zelvanore music disk: run zelvanore-" + request.name + "\n"
           " or choose it among the desktop's applications.\n";
}

std::string writeTree(const fs::path& root, const std::vector<DebFile>& files, const std::string& controlText)
{
    std::error_code error;
    for (const DebFile& file : files) {
        fs::path target = root / file.path;
        // Such a folder gets its mode from the walk at the end, like the other directories.
        if (file.folder) {
            fs::create_directories(target, error);
            continue;
        }
        // The error code is not looked at here: if the folder could not be made, writing the file
        // into it fails and that problem is returned.
        fs::create_directories(target.parent_path(), error);
        std::string problem = writeFileWhole(target.string(), file.bytes);
        if (!problem.empty())
            return problem;
        // Set explicitly, because the mode of a newly created file depends on the user's umask.
        fs::permissions(target, file.executable ? fs::perms(0755) : fs::perms(0644), error);
    }
    fs::create_directories(root / "DEBIAN", error);
    // dpkg-deb takes the package's fields from DEBIAN/control under the root. A problem here does
    // not return at once; it is kept through the mode changes and returned at the end.
    std::string problem = writeFileWhole((root / "DEBIAN" / "control").string(), bytesOf(controlText));
    fs::permissions(root / "DEBIAN" / "control", fs::perms(0644), error);
    // Folders as dpkg-deb wants them whatever the umask.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root, error)) {
        if (entry.is_directory(error))
            fs::permissions(entry.path(), fs::perms(0755), error);
    }
    // The recursive walk visits what lies below the root but not the root itself, so that is set
    // separately.
    fs::permissions(root, fs::perms(0755), error);
    return problem;
}

fs::path stagingFolder(const std::string& output)
{
    std::random_device random;
    // Made absolute first, since a bare "x.deb" has an empty parent path. The tree lies beside the
    // output, and the random number keeps the trees of separate runs apart.
    fs::path parent = fs::absolute(output).parent_path();
    return parent / (".zelvanore-pack-" + std::to_string(random()) + ".tree");
}

}  // namespace

// Returns an empty string on success, else the message to print. Name, version, output and the
// file list are all checked before the staging tree is made, so those early returns have nothing
// to tidy up.
std::string packDeb(const PackRequest& request, const CheckReport& report)
{
    if (!validName(request.name))
        return "--name " + request.name +
               ": a Debian package name takes lower-case letters, digits, '+', '-' and '.', and starts with a "
               "letter or digit";
    if (!validVersion(request.version))
        return "--version " + request.version + ": a Debian version starts with a digit";
    // The output's name stands between single quotes in the dpkg-deb command below, where a quote
    // of its own would end the word early.
    if (request.output.find('\'') != std::string::npos)
        return "the output's name may not hold a single quote";
    std::vector<DebFile> files;
    std::string problem = packageFiles(request, report, files);
    if (problem.empty())
        problem = unsafePath(files);
    if (!problem.empty())
        return problem;
    fs::path root = stagingFolder(request.output);
    // control() adds up the sizes in files, so it has to run once the list is complete.
    problem = writeTree(root, files, control(request, files));
    // dpkg-deb writes under this passing name and the rename follows only after success, so a
    // failed build does not touch an earlier package of the output's name.
    std::string passing = request.output + ".part";
    if (problem.empty()) {
        // --root-owner-group records root as the files' owner without the command running as root.
        // Only standard output is discarded; dpkg-deb's error messages still reach the user.
        std::string command = "dpkg-deb --root-owner-group -Zxz --build '" + root.string() + "' '" + passing +
                              "' >/dev/null";
        if (std::system(command.c_str()) != 0)
            problem = "dpkg-deb could not build the package (it is in Debian's package dpkg)";
    }
    std::error_code error;
    // The tree goes whether or not the steps above succeeded, and a failure to remove it does not
    // replace an earlier problem.
    fs::remove_all(root, error);
    if (problem.empty() && !replaceFile(passing.c_str(), request.output.c_str()))
        problem = systemError("cannot rename " + passing + " to " + request.output);
    // Also reached when dpkg-deb never ran; removing a file that is not there is no error for
    // fs::remove.
    if (!problem.empty())
        fs::remove(passing, error);
    return problem;
}

}  // namespace pack
