// The pack tests' maker folder: the demo written once into memory, copied out for each test.
#include "tests/pack/makerfolder.h"

#include "demo/makedemo.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace makerfolder {

namespace {

// The static is filled on the first call, and later calls in the same process return that same
// copy.
const demo::ShowFiles& demoFiles()
{
    static const demo::ShowFiles files = demo::showFiles();
    return files;
}

}  // namespace

std::string makeDemoFolder()
{
    // A writable array, because mkdtemp puts the new name over the X's in place.
    char name[] = "/tmp/zelva-pack-XXXXXX";
    if (!mkdtemp(name))
        return "";
    // The demo goes one level down, so a test can put content beside it within the same private
    // folder.
    std::string folder = std::string(name) + "/disk";
    return demo::writeShowFiles(folder, demoFiles()) ? folder : "";
}

void removeFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    std::error_code error;
    // Takes the parent too: for /tmp/zelva-pack-ab12cd/disk the whole of /tmp/zelva-pack-ab12cd
    // goes, so pass only folders laid out as makeDemoFolder does.
    std::filesystem::remove_all(std::filesystem::path(folder).parent_path(), error);
}

std::string readText(const std::string& path)
{
    // A file that cannot be opened reads as empty text, just like an empty one.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

bool replaceInFile(const std::string& path, const std::string& from, const std::string& to)
{
    std::string text = readText(path);
    std::size_t at = text.find(from);
    if (at == std::string::npos)
        return false;
    writeText(path, text.replace(at, from.size(), to));
    return true;
}

CommandResult runCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[65536];
    std::size_t got;
    // Reads to the end before pclose, so long output cannot block the command on a full pipe.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, got);
    int status = pclose(pipe);
    // An exit code of 3 gives 3; a shell ended by a signal gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace makerfolder
