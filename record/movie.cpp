// The recorder's MP4 output through Debian's ffmpeg: while the show is recorded one run encodes
// the frames it reads from a pipe (H.264, yuv420p) and another the music (AAC); a last run joins
// both streams by copying them. Everything is written beside the output and renamed to its name
// only once complete.
#include "record/record.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// An encoder reads its input on this descriptor, above its standard streams.
constexpr int kVideoChildFd = 3;

// Path with ".NAME.WHAT-PID" in place of its last component NAME.
std::string besidePath(const std::string& path, const char* what)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + "." + what + "-" + std::to_string(getpid());
}

// Creates (or empties) the file at partPath, which also proves the output's folder writable.
bool reservePart(const std::string& path, const std::string& partPath, std::string* error)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        *error = "cannot write '" + path + "': it is a folder";
        return false;
    }
    const int fd = open(partPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = systemError("cannot write '" + path + "'");
        return false;
    }
    close(fd);
    return true;
}

std::vector<std::string> encodeArguments(const std::string& videoPath)
{
    const std::string size = std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight);
    return {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
            "-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size", size,
            "-framerate", std::to_string(kRecordFrameRate), "-i", "pipe:" + std::to_string(kVideoChildFd),
            "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p",
            "-f", "mp4", videoPath};
}

std::vector<std::string> audioArguments(const std::string& audioPath)
{
    return {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
            "-f", "s16le", "-ar", std::to_string(kRecordSampleRate), "-ac", "2",
            "-i", "pipe:" + std::to_string(kVideoChildFd),
            "-c:a", "aac", "-b:a", "192k", "-f", "mp4", audioPath};
}

std::vector<std::string> joinArguments(const MovieOutput& movie)
{
    return {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y",
            "-i", movie.videoPartPath, "-i", movie.audioPartPath,
            "-map", "0:v:0", "-map", "1:a:0", "-c", "copy",
            "-movflags", "+faststart", "-f", "mp4", movie.partPath};
}

// Starts ffmpeg with arguments; pipeFd, when not -1, becomes its descriptor kVideoChildFd.
bool spawnFfmpeg(const std::vector<std::string>& arguments, int pipeFd, pid_t* child, std::string* error)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (pipeFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, pipeFd, kVideoChildFd);
    // A group of its own: Ctrl-C at the terminal reaches the recorder, which ends ffmpeg itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int result = posix_spawnp(child, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        *child = -1;
        errno = result;
        *error = systemError("cannot start ffmpeg");
        return false;
    }
    keepChild(*child);
    return true;
}

// The child's exit status, or -1 when it did not exit normally.
int waitForChild(pid_t* child)
{
    if (*child <= 0)
        return -1;
    int status = 0;
    pid_t result;
    do {
        result = waitpid(*child, &status, 0);
    } while (result < 0 && errno == EINTR);
    forgetChild(*child);
    *child = -1;
    if (result < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A close-on-exec pipe whose ends lie above kVideoChildFd, so the child's dup2 never meets an
// end that already sits there.
bool openPipe(int ends[2])
{
    int raw[2];
    if (pipe2(raw, O_CLOEXEC) != 0)
        return false;
    for (int i = 0; i < 2; ++i) {
        ends[i] = fcntl(raw[i], F_DUPFD_CLOEXEC, kVideoChildFd + 1);
        close(raw[i]);
    }
    if (ends[0] >= 0 && ends[1] >= 0)
        return true;
    for (int i = 0; i < 2; ++i)
        if (ends[i] >= 0)
            close(ends[i]);
    return false;
}

// Starts an ffmpeg run reading the pipe whose write end *input becomes.
bool startEncoder(const std::vector<std::string>& arguments, pid_t* encoder, int* input, std::string* error)
{
    int ends[2];
    if (!openPipe(ends)) {
        *error = systemError("cannot open a pipe to ffmpeg");
        return false;
    }
    const bool started = spawnFfmpeg(arguments, ends[0], encoder, error);
    close(ends[0]);
    *input = ends[1];
    return started;
}

bool startEncoders(MovieOutput* movie, std::string* error)
{
    int videoFd = -1;
    const bool video = startEncoder(encodeArguments(movie->videoPartPath), &movie->encoder, &videoFd, error);
    movie->frames = startFramePipe(videoFd);
    return video && startEncoder(audioArguments(movie->audioPartPath), &movie->audioEncoder, &movie->audioFd, error);
}

std::string ffmpegFailed(const MovieOutput& movie, int status)
{
    return "ffmpeg failed (exit status " + std::to_string(status) + "); nothing written to '" + movie.path + "'";
}

// Ends both streams and waits for the encoders; the first exit status that is not 0, or 0.
int finishEncoders(MovieOutput* movie)
{
    if (movie->frames)
        finishFramePipe(movie->frames);
    movie->frames = nullptr;
    if (movie->audioFd >= 0)
        close(movie->audioFd);
    movie->audioFd = -1;
    const int video = waitForChild(&movie->encoder);
    const int audio = waitForChild(&movie->audioEncoder);
    return video != 0 ? video : audio;
}

bool joinStreams(MovieOutput* movie, std::string* error)
{
    pid_t joiner = -1;
    if (!spawnFfmpeg(joinArguments(*movie), -1, &joiner, error))
        return false;
    const int status = waitForChild(&joiner);
    if (status != 0)
        *error = ffmpegFailed(*movie, status);
    return status == 0;
}

void removePart(std::string* path)
{
    if (!path->empty()) {
        forgetRemovable(*path);
        unlink(path->c_str());
    }
    path->clear();
}

// A file beside the output, noted for removal should the recorder be ended at once.
std::string notedBesidePath(const std::string& path, const char* what)
{
    const std::string beside = besidePath(path, what);
    keepRemovable(beside);
    return beside;
}

}  // namespace

bool ffmpegAvailable()
{
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (access((folder + "/ffmpeg").c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool openMovie(MovieOutput* movie, const std::string& path, std::string* error)
{
    movie->path = path;
    movie->partPath = notedBesidePath(path, "part");
    if (!reservePart(path, movie->partPath, error)) {
        forgetRemovable(movie->partPath);
        movie->partPath.clear();
        return false;
    }
    movie->videoPartPath = notedBesidePath(path, "video");
    movie->audioPartPath = notedBesidePath(path, "audio");
    if (!startEncoders(movie, error)) {
        abandonMovie(movie);
        return false;
    }
    return true;
}

bool writeMovieFrame(MovieOutput* movie, const uint8_t* rgb, const int16_t* samples, std::string* error)
{
    if (!queueFrame(movie->frames, rgb)) {
        *error = "ffmpeg stopped reading the frames (see its message above)";
        return false;
    }
    if (!writeAll(movie->audioFd, samples, size_t(kRecordSamplesPerFrame) * 2 * sizeof(int16_t))) {
        *error = "ffmpeg stopped reading the music (see its message above)";
        return false;
    }
    return true;
}

bool closeMovie(MovieOutput* movie, std::string* error)
{
    const int status = finishEncoders(movie);
    bool done = status == 0;
    if (!done)
        *error = ffmpegFailed(*movie, status);
    done = done && joinStreams(movie, error);
    if (done && rename(movie->partPath.c_str(), movie->path.c_str()) != 0) {
        *error = systemError("cannot write '" + movie->path + "'");
        done = false;
    }
    if (done) {
        forgetRemovable(movie->partPath);
        movie->partPath.clear();
    }
    abandonMovie(movie);
    return done;
}

void abandonMovie(MovieOutput* movie)
{
    // The encoders first: a frame being written to one then fails at once.
    for (pid_t* encoder : {&movie->encoder, &movie->audioEncoder}) {
        if (*encoder > 0) {
            kill(*encoder, SIGKILL);
            waitForChild(encoder);
        }
    }
    if (movie->frames)
        dropFramePipe(movie->frames);
    movie->frames = nullptr;
    if (movie->audioFd >= 0)
        close(movie->audioFd);
    movie->audioFd = -1;
    removePart(&movie->partPath);
    removePart(&movie->videoPartPath);
    removePart(&movie->audioPartPath);
}
