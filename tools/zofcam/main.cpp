// zofcam orbit|flight|scene: the command line. Reads the arguments, runs the command and
// writes the .zof, then the preview, each whole or not at all. Exit status: 0 done, 1 failed,
// 2 wrong arguments.
#include "tools/commandline/commandline.h"
#include "tools/zofcam/zofcam.h"

#include "platform/platform.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace zofcam;

// Points files are text too, read within the limit of a scene file.
constexpr std::size_t kMaxInputBytes = lws::kMostSceneFileBytes;

// The command names, option names and order of files are spelled a second time here: the parsing
// below compares against its own literals, so a change to either needs the same change in the
// other.
constexpr const char* kUsage =
    "usage: zofcam orbit OBJECT OUT.zof [--seconds S] [--elevation DEG] [--distance D] [PREVIEW]\n"
    "       zofcam flight OBJECT OUT.zof POINTS.txt [PREVIEW]\n"
    "       zofcam scene SCENE.lws OUT.zof [PREVIEW]\n"
    "PREVIEW: --preview OUT.png [--lightwave-surfaces]\n"
    "OBJECT: a LightWave object (LWO2, LWO3 or LWOB) or scene file. POINTS.txt: one camera point a line,\n"
    "\"time-in-seconds x y z look-at-x look-at-y look-at-z\". SCENE.lws: LightWave 5.x, 5.6 or 6.x and later.\n"
    "--preview renders frame 0 with the show's renderer, with the surfaces as the show folder (the working\n"
    "directory) sets them; --lightwave-surfaces draws the objects' own LightWave surfaces (as\n"
    "<lightwave_surfaces> ON does).\n";

// What parseArguments fills in and the run functions read. The files keep their order from the
// command line: files[0] is the object or scene, files[1] the .zof to write and files[2], for a
// flight, the points file. The run functions index them without a check, because parseArguments
// has already refused a wrong count.
struct Arguments {
    std::string command;
    std::vector<std::string> files;
    // A distance that is not above 0 stands for "fit the box". parseOption refuses such a value,
    // so it cannot come from the command line.
    OrbitOptions orbit;
    // Empty means no preview, which is why parseOption refuses an empty name.
    std::string preview;
    bool lightwaveSurfaces = false;  // the preview in the show's LightWave surface mode
};

int usageError(const std::string& problem)
{
    return commandline::usageError("zofcam", problem, kUsage);
}

// Returns the exit status, so that a caller can report and leave in one statement.
int failure(const std::string& message)
{
    std::fprintf(stderr, "zofcam: %s\n", message.c_str());
    return 1;
}

// A warning leaves the exit status alone and the command goes on.
void warn(const std::string& message)
{
    std::fprintf(stderr, "zofcam: warning: %s\n", message.c_str());
}

bool parseNumber(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    // strtod stops at the first character it cannot use, so "12x" leaves end on the x and fails,
    // and an empty text leaves end where it began. It does accept "inf" and "nan", which the last
    // test refuses.
    return end != text && *end == '\0' && std::isfinite(value);
}

// One option with its value; false with the problem.
bool parseOption(const std::string& name, const char* value, Arguments& args, std::string& problem)
{
    if (name == "--preview") {
        args.preview = value;
        if (args.preview.empty())
            problem = "--preview expects a file name";
        return problem.empty();
    }
    // Unknown names are sorted out before the command is looked at, so that a misspelt option is
    // called unknown under flight and scene too.
    if (name != "--seconds" && name != "--elevation" && name != "--distance") {
        problem = "unknown option " + name;
        return false;
    }
    if (args.command != "orbit") {
        problem = name + " belongs to the orbit command";
        return false;
    }
    double v = 0;
    bool number = parseNumber(value, v);
    if (name == "--seconds") {
        args.orbit.seconds = v;
        // The limits are compared in frames. Half a frame is the least that orbitFrameCount rounds
        // up to 1; anything shorter would round to 0.
        if (!number || v * kFramesPerSecond < 0.5 || v * kFramesPerSecond > kMaxFrames)
            problem = "--seconds expects the length of one turn, above 0 and at most " +
                      std::to_string(kMaxFrames / kFramesPerSecond) + " seconds";
    } else if (name == "--elevation") {
        args.orbit.elevation = v;
        // The test of number has to stay: a NaN compares false with both limits and would pass
        // them.
        if (!number || v < -90 || v > 90)
            problem = "--elevation expects an angle from -90 to 90 degrees";
    } else {
        args.orbit.distance = v;
        // 0 is refused because runOrbit and orbitCamera take it to mean the fitting distance.
        if (!number || !(v > 0))
            problem = "--distance expects a distance above 0";
    }
    return problem.empty();
}

bool knownCommand(const std::string& command)
{
    return command == "orbit" || command == "flight" || command == "scene";
}

// After the command, options and files may be mixed in any order. Parsing stops at the first
// problem. With no command at all it returns false and leaves problem empty, so usageError is
// given no problem text.
bool parseArguments(int argc, char** argv, Arguments& args, std::string& problem)
{
    if (argc < 2)
        return false;
    args.command = argv[1];
    // main runs whatever is neither orbit nor flight as a scene, so an unknown command has to be
    // stopped here.
    if (!knownCommand(args.command)) {
        problem = "unknown command " + args.command;
        return false;
    }
    for (int i = 2; i < argc; ++i) {
        std::string word = argv[i];
        // This option has no value, so it must be matched before the general case, which would
        // take the next word as one.
        if (word == "--lightwave-surfaces") {
            args.lightwaveSurfaces = true;
        } else if (word.size() > 1 && word[0] == '-' && word[1] == '-') {
            if (i + 1 >= argc) {
                problem = word + " expects a value";
                return false;
            }
            // The value is taken as it stands, whatever it begins with: in "--elevation -30" the
            // -30 is the angle, and ++i keeps it from being read again as a file name.
            if (!parseOption(word, argv[++i], args, problem))
                return false;
        } else {
            args.files.push_back(word);
        }
    }
    std::size_t wanted = args.command == "flight" ? 3 : 2;
    if (args.files.size() != wanted) {
        problem = args.command + " expects " + std::to_string(wanted) + " file names";
        return false;
    }
    // Checked after the loop, since --preview may come later on the line than
    // --lightwave-surfaces.
    if (args.lightwaveSurfaces && args.preview.empty()) {
        problem = "--lightwave-surfaces belongs to --preview";
        return false;
    }
    return true;
}

// The preview's modes: --lightwave-surfaces, else what the show folder it runs in (the
// working directory) sets, so that the preview draws the objects as the show will.
ShowFolderSurfaces previewModes(const Arguments& args)
{
    ShowFolderSurfaces folder = showFolderSurfaces();
    if (!folder.warning.empty() && !args.lightwaveSurfaces)
        warn(folder.warning);
    // The messages name the folder's own settings, so they have to come before the option is
    // merged into the same field below.
    if (folder.lightwaveSurfaces && !args.lightwaveSurfaces)
        std::printf("zofcam: the preview draws the objects' own surfaces, as this show folder's <lightwave_surfaces> ON asks\n");
    if (folder.lightwaveScenes)
        std::printf("zofcam: the preview plays scene files as laid out, as this show folder's <lightwave_scenes> ON asks\n");
    folder.lightwaveSurfaces = folder.lightwaveSurfaces || args.lightwaveSurfaces;
    return folder;
}

// Renders frame 0 of the written animation into the preview file (whole or not at all). A
// failure here leaves the animation written: it does not depend on the preview.
int writePreview(const std::string& previewObject, const Arguments& args)
{
    const ShowFolderSurfaces modes = previewModes(args);
    const bool lightwaveSurfaces = modes.lightwaveSurfaces;
    PreviewFrame frame;
    std::string error;
    if (!renderPreview(previewObject, args.files[1], lightwaveSurfaces, modes.lightwaveScenes, frame, error))
        return failure(error);
    // An empty picture is worth a warning but is no failure: the image is still written.
    const std::string empty = emptyPreviewReason(frame, previewObject, lightwaveSurfaces);
    if (!empty.empty())
        warn(empty);
    if (!writeOutputFile(args.preview, encodePng(kWindowWidth, kWindowHeight, frame.rgb), error))
        return failure(error);
    std::printf("zofcam: wrote %s (frame 0)\n", args.preview.c_str());
    return 0;
}

// Writes the animation under a temporary name and renames it over the target, so that a
// failure leaves the target as it was; then the preview, if asked for.
int writeOutputs(const std::vector<LightWaveCamera>& cameras, const std::string& previewObject, const Arguments& args)
{
    const std::string& out = args.files[1];
    CameraPath path;
    std::string error;
    // The conversion comes before the write, so cameras it refuses leave the target untouched.
    if (!cameraPath(cameras, path, error))
        return failure(error);
    if (!writeOutputFile(out, zofText(path), error))
        return failure(error);
    std::printf("zofcam: wrote %s (%zu frames at %d frames a second)\n", out.c_str(), path.size(), kFramesPerSecond);
    if (args.preview.empty())
        return 0;
    // Into a pipe or a file stdout is buffered while stderr is not; without the flush the
    // preview's warnings could appear ahead of the line above.
    std::fflush(stdout);
    return writePreview(previewObject, args);
}

int runOrbit(const Arguments& args)
{
    const std::string& object = args.files[0];
    Box box;
    std::string error;
    if (!objectBox(object, box, error))
        return failure(error);
    // The same choice that orbitCamera makes from args.orbit, repeated for the warnings. If the
    // two came apart, the warnings would describe a distance the camera does not have.
    double distance = args.orbit.distance > 0 ? args.orbit.distance : fittingDistance(box);
    for (const std::string& w : orbitWarnings(box, distance))
        warn(w);
    return writeOutputs(orbitCameras(box, args.orbit), object, args);
}

int runFlight(const Arguments& args)
{
    const std::string& pointsPath = args.files[2];
    std::string text, error;
    std::vector<FlightPoint> points;
    // The points are read and checked before the object, so a mistake in them is reported without
    // loading it.
    if (!readWholeFile(pointsPath, kMaxInputBytes, text, error))
        return failure(error);
    // The reader's message gives the line but not the file, so the path is added here;
    // readWholeFile puts it in its own messages.
    if (!readFlightPoints(text, points, error))
        return failure(pointsPath + ": " + error);
    // The object is loaded for its checks only: a flight does not depend on it.
    Box box;
    if (!objectBox(args.files[0], box, error))
        return failure(error);
    return writeOutputs(flightCameras(points), args.files[0], args);
}

int runScene(const Arguments& args)
{
    const std::string& scenePath = args.files[0];
    std::string text, error;
    SceneCamera camera;
    std::vector<LightWaveCamera> cameras;
    if (!readWholeFile(scenePath, kMaxInputBytes, text, error))
        return failure(error);
    if (!readSceneCamera(text, camera, error))
        return failure(scenePath + ": " + error);
    // Given before sceneCameras runs, so that they are seen even if it fails.
    for (const std::string& w : camera.warnings)
        warn(w);
    if (!sceneCameras(camera, cameras, error))
        return failure(scenePath + ": " + error);
    // The scene file itself takes the object's place in the preview.
    return writeOutputs(cameras, scenePath, args);
}

}  // namespace

int main(int argc, char** argv)
{
    // Requests other than Run are answered before the arguments are parsed, so they need no valid
    // command line.
    const commandline::Request request = commandline::request(argc, argv);
    if (request != commandline::Request::Run)
        return commandline::answer(request, "zofcam", kUsage);
    Arguments args;
    std::string problem;
    if (!parseArguments(argc, argv, args, problem))
        return usageError(problem);
    int status = args.command == "orbit" ? runOrbit(args) : args.command == "flight" ? runFlight(args) : runScene(args);
    std::fflush(stdout);
    return status;
}
