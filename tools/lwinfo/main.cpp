// lwinfo [--json] [--polygons] [--lightwave-surfaces] FILE: loads a LightWave object with
// loadObject and reports it; a scene file (starting with "LWSC") is read with the scene library
// and reported as a scene.
#include "tools/commandline/commandline.h"
#include "tools/lwinfo/lwinfo.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr char kProgram[] = "lwinfo";
constexpr char kUsage[] =
    "usage: lwinfo [--json] [--polygons] [--lightwave-surfaces] FILE\n"
    "FILE: a LightWave object (LWO2, LWO3 or LWOB), or a scene file (LWSC; --polygons and --lightwave-surfaces do not apply).\n";

struct Arguments {
    bool json = false;
    bool lightwave = false;
    ReportOptions report;
    ObjectLoadOptions load;
    const char* path = nullptr;
};

bool parseArguments(int argc, char** argv, Arguments& args)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) args.json = true;
        else if (std::strcmp(argv[i], "--polygons") == 0) args.report.polygons = true;
        else if (std::strcmp(argv[i], "--lightwave-surfaces") == 0) {
            // The texture coordinates of the LightWave surface mode, shown with the polygons.
            args.load.texCoords = TexCoordMode::LightWave;
            args.report.polygons = true;
            args.lightwave = true;
        }
        else if (argv[i][0] == '-' || args.path) return false;
        else args.path = argv[i];
    }
    return args.path != nullptr;
}

// Marks an out-parameter that the loader left unwritten.
constexpr uint32_t kUnsetId = 0xFFFFFFFFu;
constexpr int kUnsetPos = -1;

struct LoadResult {
    Model* model = nullptr;
    uint32_t failId = kUnsetId;
    int failPos = kUnsetPos;
    std::string log;  // the loader's console text, when captured
};

// Loads the file while the loader's console text goes into result.log instead of stdout,
// so that a JSON report stays the only thing on stdout.
LoadResult loadCapturingLog(const char* path, const ObjectLoadOptions& options)
{
    LoadResult result;
    std::fflush(stdout);
    FILE* capture = std::tmpfile();
    int saved = capture ? dup(STDOUT_FILENO) : -1;
    if (saved < 0 || dup2(fileno(capture), STDOUT_FILENO) < 0) {
        if (saved >= 0) close(saved);
        if (capture) std::fclose(capture);
        result.model = loadObject(path, &result.failId, &result.failPos, options);
        return result;
    }
    result.model = loadObject(path, &result.failId, &result.failPos, options);
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::rewind(capture);
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, capture)) > 0) result.log.append(buffer, n);
    std::fclose(capture);
    return result;
}

void printFailure(const char* path, const LoadResult& result)
{
    std::string id = result.failId == kUnsetId ? "-" : idText(result.failId);
    std::string pos = result.failPos == kUnsetPos ? "-" : std::to_string(result.failPos);
    std::fprintf(stderr, "lwinfo: cannot load %s: failId %s failPos %s\n", path, id.c_str(), pos.c_str());
}

// A scene file: its items, lights and world as the scene library reads them.
int reportScene(const Arguments& args)
{
    lws::LightWaveScene scene;
    std::string error;
    if (!readSceneFile(args.path, scene, error)) {
        std::fprintf(stderr, "lwinfo: cannot read %s: %s\n", args.path, error.c_str());
        return 1;
    }
    const SceneSummary summary = summariseScene(scene);
    std::string report = args.json ? sceneJsonReport(scene, summary, args.path) : sceneTextReport(scene, summary, args.path);
    std::fputs(report.c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const commandline::Request request = commandline::request(argc, argv);
    if (request != commandline::Request::Run)
        return commandline::answer(request, kProgram, kUsage);
    Arguments args;
    if (!parseArguments(argc, argv, args))
        return commandline::usageError(kProgram, "", kUsage);
    if (isSceneFile(args.path))
        return reportScene(args);
    LoadResult result;
    if (args.json) {
        result = loadCapturingLog(args.path, args.load);
    } else {
        result.model = loadObject(args.path, &result.failId, &result.failPos, args.load);
        std::fputs("\n", stdout);  // ends the loader's console line
    }
    if (!result.model) {
        printFailure(args.path, result);
        return 1;
    }
    std::string report = args.json ? jsonReport(*result.model, args.path, result.log, args.report)
                                   : textReport(*result.model, args.path, args.report);
    std::fputs(report.c_str(), stdout);
    if (args.lightwave && !args.json)
        std::fputs(lightwaveReport(*result.model).c_str(), stdout);
    freeModel(result.model);
    return 0;
}
