// The show directory written by makedemo: every file the configuration names, objects read
// back by lwinfo, modules played by libopenmpt, and the same bytes on every run.
#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Command {
    // Stays -1 when the pipe could not be opened or the command did not end by exiting.
    int status = -1;
    std::string output;
};

// Hands the command to the shell with standard error joined to standard output, so that a failing
// program's messages land in output, which callers add to their own failure text.
Command run(const std::string& command)
{
    Command result;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    // Reads until the other end closes, and before pclose: a program writing more than the pipe
    // holds would otherwise block. append with a length keeps zero bytes.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string readFile(const fs::path& path)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string makeShowDirectory(const char* name)
{
    // The process id keeps test processes running side by side apart, and name separates the
    // directories of one process. What an earlier process with the same id left behind is removed
    // first.
    fs::path dir = fs::temp_directory_path() / (std::string("zelva-demo-") + name + "-" +
                                                std::to_string(::getpid()));
    fs::remove_all(dir);
    Command made = run(std::string(MAKEDEMO_BINARY) + " " + dir.string());
    // EXPECT, because ASSERT does not compile in a function that returns a value. The path is
    // returned after a failure too, and removing the directory is left to the caller.
    EXPECT_EQ(made.status, 0) << made.output;
    return dir.string();
}

class ShowDirectory : public ::testing::Test {
protected:
    // One makedemo run serves the whole suite, so tests must leave the directory as they found it.
    static void SetUpTestSuite() { directory = new std::string(makeShowDirectory("files")); }
    static void TearDownTestSuite()
    {
        fs::remove_all(*directory);
        delete directory;
        directory = nullptr;
    }
    // Usable between SetUpTestSuite and TearDownTestSuite; outside them directory is null.
    static fs::path file(const std::string& relative) { return fs::path(*directory) / relative; }
    static std::string* directory;
};

std::string* ShowDirectory::directory = nullptr;

TEST_F(ShowDirectory, HoldsEveryFileTheConfigurationNames)
{
    std::string config = readFile(file("IMAGES/config-zelvanore.txt"));
    ASSERT_FALSE(config.empty());
    std::regex quoted("'([^']*)'");
    int named = 0;
    for (std::sregex_iterator it(config.begin(), config.end(), quoted), end; it != end; ++it) {
        if ((*it)[1] == "NONE")
            continue;
        ++named;
        // file_size throws for a missing file, which gtest reports as a failure of this test, so a
        // name without a file is caught as well as an empty file.
        EXPECT_GT(fs::file_size(file((*it)[1])), 0u) << (*it)[1];
    }
    // Twelve module entries and seven other file names; a file named twice counts twice.
    EXPECT_EQ(named, 19);
    for (const char* fixed : {"IMAGES/Font.bmp", "IMAGES/text-zelvanore.txt"})
        EXPECT_TRUE(fs::exists(file(fixed))) << fixed;
}

struct ObjectReport {
    int status = -1;
    std::string log;
    std::vector<std::string> layers;
    std::map<std::string, int> surfaceClip;   // surface name -> clip of its colour image map
    std::map<int, std::string> clips;
};

ObjectReport lwinfo(const fs::path& object)
{
    ObjectReport report;
    Command c = run(std::string(LWINFO_BINARY) + " " + object.string());
    report.status = c.status;
    report.log = c.output;
    std::istringstream lines(c.output);
    std::string line, surface;
    std::smatch m;
    // surface carries over between lines: a colorTexture line belongs to the last surface read.
    // After surface "Roof", a colorTexture IMAP line with clip 3 records 3 for Roof.
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, std::regex("^layer \\d+ name \"([^\"]*)\"")))
            report.layers.push_back(m[1]);
        else if (std::regex_search(line, m, std::regex("^surface \"([^\"]*)\""))) {
            surface = m[1];
            // Entered at once with 0, so that a surface without an image is still in the map for
            // the test that wants an image on each.
            report.surfaceClip[surface] = 0;
        } else if (std::regex_search(line, m, std::regex("^  colorTexture IMAP .* clip (\\d+)")))
            report.surfaceClip[surface] = std::atoi(m[1].str().c_str());
        else if (std::regex_search(line, m, std::regex("^clip (\\d+) STIL \"([^\"]*)\"")))
            report.clips[std::atoi(m[1].str().c_str())] = m[2];
    }
    return report;
}

struct ExpectedObject {
    const char* path;
    // The complete list in the order reported, whereas someSurfaces is a selection.
    std::vector<std::string> layers;
    std::vector<std::string> someSurfaces;
};

TEST_F(ShowDirectory, ObjectsLoadWithTheirLayersAndTexturedSurfaces)
{
    const ExpectedObject cases[] = {
        {"IMAGES/ville-zelvanore.lwo", {"Buildings", "Ground", "Neon", "Sky"},
         {"Ground", "FacadeGlass", "FacadeBrickShade", "Roof", "Signneonlight00", "Sky1",
          "SkyCap", "Moonlight"}},
        {"IMAGES/telephone2.lwo", {"PhoneBody", "PhoneKeys", "Antenna", "Backdrop"},
         {"PhoneMetal", "PhoneFront", "Phonescreenshoot", "PhoneLogolight", "PhoneKeys",
          "PhoneCallKey", "PhoneEndKey"}},
    };
    for (const ExpectedObject& c : cases) {
        SCOPED_TRACE(c.path);
        ObjectReport report = lwinfo(file(c.path));
        ASSERT_EQ(report.status, 0) << report.log;
        EXPECT_NE(report.log.find(" LightWave 6.xx Format "), std::string::npos);
        EXPECT_EQ(report.layers, c.layers);
        for (const std::string& name : c.someSurfaces)
            EXPECT_TRUE(report.surfaceClip.count(name)) << name;
        // The show drops polygons whose surface has no image: every surface needs one.
        for (const auto& [name, clip] : report.surfaceClip) {
            // Asserted before the [] below, which would add an empty path for an unknown clip.
            ASSERT_TRUE(report.clips.count(clip)) << name << " has no image clip";
            // A BMP's headers take 54 bytes, so a larger file has data after them.
            EXPECT_GT(fs::file_size(file(report.clips[clip])), 54u) << report.clips[clip];
        }
    }
}

TEST_F(ShowDirectory, ScreenSurfaceIsTheOnlyScreenGrab)
{
    ObjectReport phone = lwinfo(file("IMAGES/telephone2.lwo"));
    ObjectReport city = lwinfo(file("IMAGES/ville-zelvanore.lwo"));
    int grabs = 0;
    // Counts over both objects together; the one match expected is Phonescreenshoot in the
    // telephone.
    for (const ObjectReport* r : {&phone, &city})
        for (const auto& entry : r->surfaceClip)
            grabs += entry.first.find("screenshoot") != std::string::npos;
    EXPECT_EQ(grabs, 1);
}

struct ModuleFacts {
    // The zeros remain when the module does not load, and then fail the lower limits.
    double seconds = 0;
    int channels = 0;
    double rms = 0;
};

ModuleFacts playModule(const std::string& bytes)
{
    ModuleFacts facts;
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!module)
        return facts;
    facts.seconds = openmpt_module_get_duration_seconds(module);
    facts.channels = openmpt_module_get_num_channels(module);
    // Ten seconds from the middle of the song, where every part plays.
    openmpt_module_set_position_seconds(module, facts.seconds / 2);
    // One second of stereo: 88200 floats, left and right in turn.
    std::vector<float> buffer(44100 * 2);
    double sum = 0;
    size_t count = 0;
    for (int second = 0; second < 10; ++second) {
        // Returns the number of frames rendered, which can be fewer than asked for at the end of
        // the song. Just those are summed and counted, so older buffer contents stay out of the
        // result.
        size_t frames = openmpt_module_read_interleaved_float_stereo(module, 44100, 44100, buffer.data());
        for (size_t i = 0; i < frames * 2; ++i)
            sum += double(buffer[i]) * buffer[i];
        count += frames * 2;
    }
    // Root mean square over both sides: a steady sine of amplitude 0.1 gives about 0.07. With
    // nothing rendered it is 0, not a division by zero.
    facts.rms = count ? std::sqrt(sum / double(count)) : 0;
    openmpt_module_destroy(module);
    return facts;
}

TEST_F(ShowDirectory, ModulesPlayAMinuteOrMoreOnSixOrMoreChannels)
{
    for (const char* name : {"main", "mod1", "mod2", "mod3", "mod4", "mod5", "mod6"}) {
        std::string path = std::string("Musics/") + name + ".xm";
        SCOPED_TRACE(path);
        ModuleFacts facts = playModule(readFile(file(path)));
        EXPECT_GE(facts.seconds, 60.0);
        EXPECT_GE(facts.channels, 6);
        EXPECT_GT(facts.rms, 0.03) << "too quiet";
        EXPECT_LT(facts.rms, 0.5) << "too loud";
    }
}

TEST_F(ShowDirectory, SameBytesOnEveryRun)
{
    std::string second = makeShowDirectory("again");
    // Relative paths, because the two roots differ, and sets, because directory iteration has no
    // fixed order.
    std::set<std::string> firstFiles, secondFiles;
    for (const auto& entry : fs::recursive_directory_iterator(*directory))
        if (entry.is_regular_file())
            firstFiles.insert(fs::relative(entry.path(), *directory).string());
    for (const auto& entry : fs::recursive_directory_iterator(second))
        if (entry.is_regular_file())
            secondFiles.insert(fs::relative(entry.path(), second).string());
    EXPECT_EQ(firstFiles, secondFiles);
    for (const std::string& relative : firstFiles)
        EXPECT_TRUE(readFile(file(relative)) == readFile(fs::path(second) / relative)) << relative;
    fs::remove_all(second);
}

}  // namespace
