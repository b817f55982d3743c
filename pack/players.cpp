// Where the players come from: the Windows programs and the web page that the Zelvanore package
// installs beside this program, else those that tools/build-windows.sh and tools/build-web.sh left
// in the source tree, else the folder --player names.
#include "pack/pack.h"

#include <filesystem>

namespace pack {

namespace {

namespace fs = std::filesystem;

// The files each player folder must hold (licenses/ comes along when it is there).
std::vector<std::string> playerFiles(const std::string& target)
{
    if (target == "windows")
        return {"zelvanore.exe", "zelvanore-pack.exe"};
    return {"index.html", "zelvanore.js", "zelvanore.wasm"};
}

bool holdsPlayer(const fs::path& folder, const std::string& target)
{
    std::error_code error;
    for (const std::string& file : playerFiles(target)) {
        if (!fs::is_regular_file(folder / file, error))
            return false;
    }
    return true;
}

// The program's own folder, for the installed tree around it.
fs::path programFolder(const std::string& programPath)
{
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        self = fs::absolute(programPath, error);
    return self.parent_path();
}

}  // namespace

PlayerPlace findPlayer(const std::string& target, const std::string& requested, const std::string& programPath,
                       std::string& problem)
{
    if (!requested.empty()) {
        if (holdsPlayer(requested, target))
            return {requested, "given by --player"};
        problem = "--player " + requested + " holds no " + target + " player (it needs " +
                  (target == "windows" ? "zelvanore.exe and zelvanore-pack.exe" : "index.html, zelvanore.js and zelvanore.wasm") +
                  ")";
        return {};
    }
    fs::path installed = programFolder(programPath) / ".." / "share" / "zelvanore-players" / target;
    if (holdsPlayer(installed, target))
        return {fs::weakly_canonical(installed).string(), "installed with Zelvanore"};
    fs::path built = fs::path(ZELVA_SOURCE_DIR) / (target == "windows" ? "build-windows/player" : "build-web");
    if (holdsPlayer(built, target))
        return {built.string(), "built in the source tree"};
    problem = "no " + target + " player: none was installed with Zelvanore, none is in " + built.string() +
              " (tools/build-" + target + ".sh makes it), and no --player DIR was given";
    return {};
}

}  // namespace pack
