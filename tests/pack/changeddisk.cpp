// The changed maker's disk of the Windows and web pack tests, and the Linux frame they compare with.
#include "tests/pack/changeddisk.h"

#include "tests/demo/demoframes.h"
#include "tests/pack/makerfolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace changeddisk {

long comparedFrame()
{
    return kTextFrame;
}

std::string makeChangedDisk()
{
    namespace fs = std::filesystem;
    std::string folder = makerfolder::makeDemoFolder();
    if (folder.empty())
        return folder;
    fs::copy_file(folder + "/IMAGES/ville/street.bmp", folder + "/IMAGES/telephone/front.bmp",
                  fs::copy_options::overwrite_existing);
    std::string beside = fs::path(folder).parent_path().string() + "/LWO";
    fs::create_directories(beside);
    // The object is moved, not copied, so the show reaches it only by the scene's "../LWO" name,
    // which counts from the show folder and not from IMAGES, where the scene file lies.
    fs::rename(folder + "/IMAGES/telephone2.lwo", beside + "/telephone2.lwo");
    makerfolder::writeText(folder + "/IMAGES/phone.lws", "LWSC\n1\n\nLoadObject ../LWO/telephone2.lwo\n");
    // Both passes must succeed; otherwise the caller gets the same empty string that marks a demo
    // folder that could not be made.
    for (int file = 1; file <= 2; ++file) {
        if (!makerfolder::replaceInFile(folder + "/IMAGES/config-zelvanore.txt", "'IMAGES/telephone2.lwo'",
                                        "'IMAGES/phone.lws'"))
            return "";
    }
    return folder;
}

bool captureLinuxFrame(const ShowFolder& out, const std::string& showDir)
{
    return captureShowFrames(out, std::to_string(comparedFrame()), showDir);
}

int runPack(const std::string& arguments, std::string* output)
{
    // Standard error is joined to standard output here, so *output holds the tool's complaints as
    // well as its report.
    makerfolder::CommandResult result = makerfolder::runCommand(shellQuoted(ZELVA_PACK) + " " + arguments + " 2>&1");
    *output = result.output;
    return result.status;
}

bool unzipInto(const std::string& zip, const std::string& folder)
{
    // With -o unzip overwrites existing files without asking, since a prompt would stall the test.
    return std::system(("unzip -q -o " + shellQuoted(zip) + " -d " + shellQuoted(folder)).c_str()) == 0;
}

}  // namespace changeddisk
