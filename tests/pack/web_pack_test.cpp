// A web zip that zelvanore-pack made of a changed disk, with the page that tools/build-web.sh left
// in build-web/ (found there by the tool itself), unpacked and served by a plain static server to
// headless Chromium: the page plays the changed disk as the Linux show draws it, the telephone that
// a scene file names one folder up included (the disk puts it in the root of the browser's file
// system, the show's folder, which is its own parent).
#include "tests/pack/changeddisk.h"
#include "tests/pack/makerfolder.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace changeddisk;

TEST(WebPackage, APackedChangedDiskWithContentBesideItPlaysInTheBrowser)
{
    ASSERT_EQ(access(ZELVA_WEB_BUILD "/zelvanore.wasm", R_OK), 0)
        << "no web build at " << ZELVA_WEB_BUILD << " (tools/build-web.sh makes it)";
    std::string disk = makeChangedDisk();
    ASSERT_FALSE(disk.empty());
    std::string scratch = std::filesystem::path(disk).parent_path().string();
    std::string output;
    ASSERT_EQ(runPack("web " + shellQuoted(disk) + " " + shellQuoted(scratch + "/changed.zip"), &output), 0) << output;
    EXPECT_NE(output.find("web player from " ZELVA_WEB_BUILD " (built in the source tree)"), std::string::npos) << output;
    ASSERT_TRUE(unzipInto(scratch + "/changed.zip", scratch + "/unpacked"));

    // driver.js serves the unpacked folder as it is and plays it to the frame.
    ShowFolder out;
    long frame = comparedFrame();
    setenv("ZELVA_WEB_NODE_MODULES", ZELVA_WEB_NODE_MODULES, 0);
    std::string command = "timeout 1200 node " + shellQuoted(ZELVA_SOURCE_DIR "/tests/web/driver.js") + " --site " +
                          shellQuoted(scratch + "/unpacked/changed") + " --out " + shellQuoted(out.path) +
                          " --scenarios show --frames " + std::to_string(frame) + " --f2-frame " +
                          std::to_string(frame + 60) + " >" + shellQuoted(out.file("harness.txt")) + " 2>&1";
    std::system(command.c_str());
    FrameImage web = capturedFrame(out, frame);
    ASSERT_EQ(web.width, 640) << fileBytes(out.file("harness.txt")) << fileBytes(out.file("report.txt"));
    EXPECT_EQ(fileBytes(out.file("stdout.txt")).find("Probleme"), std::string::npos);
    EXPECT_NE(fileBytes(out.file("stdout.txt")).find(kBesideLoaded), std::string::npos) << fileBytes(out.file("stdout.txt"));

    ShowFolder linux;
    ASSERT_TRUE(captureLinuxFrame(linux, disk));
    // Two rasterisers (see the web tests): at most 1 % of the pixels more than 8 levels apart.
    EXPECT_LE(differingShare(web, capturedFrame(linux, frame), 8), 0.01);
    ShowFolder demo;
    std::string untouched = makerfolder::makeDemoFolder();
    ASSERT_TRUE(captureLinuxFrame(demo, untouched));
    EXPECT_GT(differingShare(web, capturedFrame(demo, frame), 8), 0.01) << "the change does not show";
    makerfolder::removeFolder(untouched);
    makerfolder::removeFolder(disk);
}

}  // namespace
