// Entry routine of the recorder `zelvanore-record`: reads its command line, opens its outputs,
// plays the show's sequence on the recording driver and completes (or removes) what it wrote.
// Errors are one line on standard error and exit status 1.
#include "record/record.h"
#include "tools/commandline/commandline.h"

#include "platform/platform.h"
#include "platform/sdl.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kNoFfmpeg[] =
    "ffmpeg is needed to write an MP4 and was not found; install Debian's ffmpeg package "
    "(apt install ffmpeg), or write PNG frames and audio.wav with --frames DIR";

// Process-wide so that an exit from inside the show (its fatal conditions) still removes them.
MovieOutput movieOutput;
FrameFolderOutput folderOutput;

void abandonOutputs()
{
    abandonMovie(&movieOutput);
    abandonFrameFolder(&folderOutput);
}

int fail(const std::string& message)
{
    abandonOutputs();
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", kRecorderName, message.c_str());
    return 1;
}

bool openOutputs(Recording* recording, std::string* error)
{
    const RecordOptions& options = recording->options;
    if (!options.framesDir.empty()) {
        if (!openFrameFolder(&folderOutput, options.framesDir, error))
            return false;
        recording->folder = &folderOutput;
    }
    if (!options.moviePath.empty()) {
        if (!openMovie(&movieOutput, options.moviePath, error))
            return false;
        recording->movie = &movieOutput;
    }
    return true;
}

bool closeOutputs(Recording* recording, std::string* error)
{
    if (recording->movie && !closeMovie(recording->movie, error))
        return false;
    return !recording->folder || closeFrameFolder(recording->folder, error);
}

// The files the three phases load that cannot be read, as "a, b"; empty when all can.
std::string missingShowFiles()
{
    ShowConfig config{};
    readShowConfig(&config);
    const char* paths[] = {config.villeLwoFile, config.villeZofFile, config.interfaceLwoFile1,
                           config.interfaceZofFile1, config.interfaceZofFile2, config.mainModuleFile};
    std::string missing;
    for (const char* path : paths) {
        // Found as the show finds it: backslashes and other letter cases than on disk.
        FILE* file = openFound(path, "rb");
        if (file) {
            std::fclose(file);
            continue;
        }
        missing += (missing.empty() ? "" : ", ") + std::string(path);
    }
    return missing;
}

// Runs the show on the recording driver and says why nothing may be kept, or nothing.
std::string record(Recording* recording)
{
    runShowWith(recordingDriver(recording));
    if (recording->interrupted)
        return "interrupted; nothing kept";
    if (recording->failed)
        return recording->error;
    const std::string missing = missingShowFiles();
    if (!missing.empty())
        return "this show folder lacks " + missing + "; nothing kept";
    return "";
}

void reportRecording(const Recording& recording)
{
    const long frames = recordedFrames(recording);
    std::printf("%s: %ld frames (%.2f s) written to", kRecorderName, frames, double(frames) / kRecordFrameRate);
    if (recording.movie)
        std::printf(" %s", recording.options.moviePath.c_str());
    if (recording.folder)
        std::printf("%s %s/", recording.movie ? " and" : "", recording.options.framesDir.c_str());
    std::printf("\n");
}

}  // namespace

int main(int argc, char* argv[])
{
    Recording recording;
    std::string error;
    if (!parseRecordOptions(argc, argv, &recording.options, &error)) {
        if (recording.options.unknownOption)
            return commandline::usageError(kRecorderName, error, recordUsage());
        return fail(error);
    }
    if (recording.options.helpWanted || recording.options.versionWanted)
        return commandline::answer(recording.options.versionWanted ? commandline::Request::Version : commandline::Request::Help,
                                   kRecorderName, recordUsage());
    if (!recording.options.moviePath.empty() && !ffmpegAvailable())
        return fail(kNoFfmpeg);
    // SDL keeps a handler it finds in place instead of installing its own.
    catchStopSignals();
    std::atexit(SDL_Quit);
    std::atexit(abandonOutputs);
    if (!openOutputs(&recording, &error))
        return fail(error);
    preferOffscreenVideo();
    announceKeysAfterLength(&recording);
    startProgress(&recording);
    error = record(&recording);
    clearProgress(&recording);
    if (!error.empty())
        return fail(error);
    if (!closeOutputs(&recording, &error))
        return fail(error);
    reportRecording(recording);
    return 0;
}
