// The end-to-end harness: fixtures, the show process, the probe's records and the frames.
#include "tests/e2e/showharness.h"

#include "show/show.h"

#include "tests/childprocess/childprocess.h"
#include "tests/platform/privatedisplay.h"

#include "tools/lwowriter/lwowriter.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

// Makes a temporary folder of fixtures, runs the show in it as a child process under the frame
// probe, and reads back what both left there. The folder is the link between the parts: startShow
// directs the probe's records and both output streams into it, and probeFrames, showLog and
// showReport read those files afresh on each call, so a test can poll them while the show runs.
// ShowProcess carries the pid; waitForShow and stopShow set it to -1, after which showEnded
// answers true. The clock value below is the zero of the time stamps in harness.txt.
const auto kProcessStart = std::chrono::steady_clock::now();

// Shifting out the lowest byte first makes the result independent of the machine's byte order: 54
// in four bytes becomes 36 00 00 00 in hexadecimal.
void putLittle(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

using childprocess::setVariable;
using childprocess::variableName;

// The show's environment: the test's own and the probe's settings, the probe told where to
// write, a silent audio driver unless one is chosen, and finally the caller's entries.
std::vector<std::string> showEnvironment(const ShowFolder& folder, const std::vector<long>& captures,
                                         const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> env = probedEnvironment({});
    std::string list;
    // A comma goes before each number but the first, so frames 1 and 300 give "1,300". With no
    // captures the variable is still set, to an empty list.
    for (long frame : captures)
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    setVariable(env, "ZELVA_PROBE_LOG=" + folder.file("probe.txt"));
    setVariable(env, "ZELVA_PROBE_DIR=" + folder.path);
    setVariable(env, "ZELVA_PROBE_CAPTURE=" + list);
    // Only the presence of the variable counts: one set to an empty value in the test's
    // environment is left alone too.
    if (!std::getenv("SDL_AUDIODRIVER"))
        setVariable(env, "SDL_AUDIODRIVER=dummy");
    // Applied last, so that a caller can override even the probe's variables and the dummy audio
    // driver.
    for (const std::string& entry : extraEnv)
        setVariable(env, entry);
    return env;
}

// Takes a plain path because a ShowProcess keeps only the folder's path. The file is opened and
// closed for each note, so the text is on disk before the next step and showReport can read it.
void noteIn(const std::string& folder, const std::string& text)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
    char stamp[32];
    // The fixed width keeps the notes aligned: 1.5 seconds is printed as 1.500 with four spaces
    // before it.
    std::snprintf(stamp, sizeof stamp, "%9.3f s  ", seconds);
    std::ofstream(folder + "/harness.txt", std::ios::app) << stamp << text << "\n";
}

}  // namespace

std::vector<std::string> probeSettings()
{
    // The caller's own sanitizer options are kept and ours is joined on with a colon: "a=1"
    // becomes "a=1:verify_asan_link_order=0". Standing last, it prevails over an earlier value of
    // the same option. The null check is needed because a string cannot be built from a null
    // pointer.
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0",
            std::string("LSAN_OPTIONS=print_suppressions=0:suppressions=") + ZELVA_LSAN_SUPPRESSIONS,
            std::string("LD_PRELOAD=") + ZELVA_FRAME_PROBE};
}

std::vector<std::string> probedEnvironment(const std::vector<std::string>& extraEnv)
{
    // The probe's settings go first and the caller's after them, so that an entry of the same name
    // takes the place of ours.
    std::vector<std::string> entries = probeSettings();
    entries.insert(entries.end(), extraEnv.begin(), extraEnv.end());
    return childprocess::testEnvironment(entries);
}

ShowFolder::ShowFolder()
{
    // mkdtemp writes the chosen suffix over the X characters, so the name has to be a writable
    // array and not a pointer to a literal.
    char name[] = "/tmp/zelva-show-XXXXXX";
    if (mkdtemp(name))
        path = name;
    // The fixtures and the configuration use these two subfolders, and write() creates files but
    // no folders.
    std::system(("mkdir -p " + path + "/IMAGES " + path + "/Musics").c_str());
}

void harnessNote(const ShowFolder& folder, const std::string& text)
{
    noteIn(folder.path, text);
}

std::string showReport(const ShowFolder& folder)
{
    return "---- harness steps (" + folder.file("harness.txt") + ")\n" + fileBytes(folder.file("harness.txt")) +
           "---- show standard output\n" + showLog(folder) + "\n---- show standard error\n" + showErrors(folder) +
           "\n---- end of the show's report\n";
}

ShowFolder::~ShowFolder()
{
    // The report is read from files in the folder, so it has to be printed before the removal
    // below. HasFailure asks about the test now running, which is why a folder belongs in a test's
    // fixture or body.
    if (!path.empty() && testing::Test::HasFailure())
        std::printf("%s", showReport(*this).c_str());
    // Any value of the variable keeps the folder, even an empty one, for a look at its files after
    // the run.
    if (!path.empty() && !std::getenv("ZELVA_KEEP_SHOW_FOLDERS"))
        std::system(("rm -rf " + path).c_str());
}

void ShowFolder::write(const std::string& relative, const std::string& text) const
{
    // Binary mode because the same method writes bitmaps: their bytes, zeros included, must arrive
    // unchanged.
    std::ofstream out(file(relative), std::ios::binary);
    out << text;
}

std::string solidBmp(int width, int height, unsigned char red, unsigned char green, unsigned char blue)
{
    // BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes and gets 16, while
    // width 64 needs 192 and gets no padding.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(height);
    std::string bmp = "BM";
    // The size of the whole file: a 14-byte file header, a 40-byte info header and the pixels. A
    // 64 x 64 image gives 54 + 12288 = 12342. The fields that follow must keep this order and
    // these widths, since the format finds them by position.
    putLittle(bmp, 54 + pixelBytes, 4);
    putLittle(bmp, 0, 4);
    putLittle(bmp, 54, 4);
    putLittle(bmp, 40, 4);
    putLittle(bmp, static_cast<uint32_t>(width), 4);
    // A positive height means that the bottom row comes first, which makes no difference here
    // because all rows are alike.
    putLittle(bmp, static_cast<uint32_t>(height), 4);
    putLittle(bmp, 1, 2);
    putLittle(bmp, 24, 2);
    putLittle(bmp, 0, 4);
    putLittle(bmp, pixelBytes, 4);
    // The first two values are the horizontal and vertical resolution in pixels per metre; the
    // last two are palette counts, zero for a 24-bit image.
    for (int i = 0; i < 4; ++i)
        putLittle(bmp, i < 2 ? 2835 : 0, 4);
    std::string row;
    // BMP stores the channels of a pixel as blue, green, red.
    for (int x = 0; x < width; ++x)
        row += {static_cast<char>(blue), static_cast<char>(green), static_cast<char>(red)};
    row.resize(rowBytes, '\0');
    for (int y = 0; y < height; ++y)
        bmp += row;
    return bmp;
}

// Textured, since the display lists draw nothing before the first textured surface.
void writeBoxObject(const ShowFolder& folder, const std::string& relative, float halfSize)
{
    // One string serves as the file name under the folder and as the path stored in the object.
    // They agree because startShow makes the folder the show's working directory: "IMAGES/tel.lwo"
    // gets "IMAGES/tel.lwo.bmp".
    const std::string texture = relative + ".bmp";
    folder.write(texture, solidBmp(64, 64, 250, 150, 40));
    lwo::Object object;
    lwo::Layer layer;
    // The tag ties the polygons to their surface by name, so "Bloc" here and in the surface below
    // must stay the same.
    const uint32_t tag = lwo::tagIndex(object, "Bloc");
    lwo::addBox(layer, {-halfSize, -halfSize, -halfSize}, {halfSize, halfSize, halfSize}, tag);
    object.layers.push_back(layer);
    // The surface below refers to this clip by its number, 1.
    object.clips.push_back(lwo::stillClip(1, texture));
    // The mapping is as large as the box's full edge: a half size of 1.5 gives 3.
    const float size = 2 * halfSize;
    object.surfaces.push_back(lwo::imageMappedSurface("Bloc", {1, 1, 1}, 1, 0, 2, {0, 0, 0}, {size, size, size}));
    lwo::writeFile(folder.file(relative), lwo::writeLwo2(object));
}

void writeWhiteFont(const ShowFolder& folder, const std::string& relative)
{
    folder.write(relative, solidBmp(256, 256, 255, 255, 255));
}

std::string cameraAnimation(int lastFrame, int animSpeed)
{
    std::string text = "Zuno_Object_File\n";
    if (animSpeed != 0)
        text += "<anim_speed> " + std::to_string(animSpeed) + "\n";
    text += "<keyframe> 0\n<pos> 0 0 10\n<ang> 0 0 0\n";
    text += "<keyframe> " + std::to_string(lastFrame) + "\n<pos> 0 0 12\n<ang> 0 0 0\n";
    return text;
}

std::string configText(bool withHeader, const std::string& villeZof, const std::string& interfaceZof1,
                       const std::string& interfaceZof2)
{
    std::string text = withHeader ? "<Zelvanore_config_file>\n" : "";
    // The module and object names are fixed, so a test that wants those files read has to put them
    // at these paths in its folder.
    text += "<main_module_file> 'Musics/main.xm'\n"
            "<module_file> 'Musics/mod1.xm'\n"
            "<ville_lwo_file> 'IMAGES/ville.lwo'\n"
            "<ville_zof_file> '" + villeZof + "'\n"
            "<interface_lwo_file1> 'IMAGES/tel.lwo'\n"
            "<interface_zof_file1> '" + interfaceZof1 + "'\n"
            "<interface_zof_file2> '" + interfaceZof2 + "'\n"
            "<fullscreen> OFF\n"
            "<end>\n";
    return text;
}

ShowProcess startShow(const ShowFolder& folder, const std::vector<long>& captures,
                      const std::vector<std::string>& extraEnv)
{
    ShowProcess show;
    show.folder = folder.path;
    std::vector<std::string> env = showEnvironment(folder, captures, extraEnv);
    // The show reads everything relative to its working directory.
    show.pid = childprocess::start({{ZELVANORE_BINARY}, env, folder.path, folder.file("stdout.txt"), folder.file("stderr.txt")});
    show.started = std::chrono::steady_clock::now();
    // DISPLAY may be unset; an empty string then stands for it, since a string cannot take a null
    // pointer.
    const char* display = std::getenv("DISPLAY");
    show.display = display ? display : "";
    // Looked up in the environment handed to the child and not in the test's own, so the note
    // shows the driver after the default and the caller's entries were applied.
    std::string audio = "SDL_AUDIODRIVER=";
    for (const std::string& e : env) {
        if (variableName(e) == "SDL_AUDIODRIVER")
            audio = e;
    }
    noteIn(folder.path, "started the show: pid " + std::to_string(show.pid) + ", DISPLAY=" + show.display + ", " + audio);
    return show;
}

int waitForShow(ShowProcess& show, std::chrono::seconds limit)
{
    // The show never started or its end was already collected, so the stored status is the answer
    // and a second call does no harm.
    if (show.pid <= 0)
        return show.status;
    const childprocess::End end = childprocess::waitFor(show.pid, limit);
    // Cleared at once, so that no later call waits for or kills a process number that the system
    // may have given to another program.
    show.pid = -1;
    // An exit with 3 gives 3; any other end gives 128 plus its number, as a shell reports signals,
    // so signal 11 gives 139. A show that did not end within the limit gives -1.
    show.status = !end.ended ? -1 : end.exited ? end.status : 128 + end.status;
    return show.status;
}

void stopShow(ShowProcess& show)
{
    // Lets TearDown call this for a test that was skipped before it started a show, or that has
    // already waited for its end.
    if (show.pid <= 0)
        return;
    childprocess::kill(show.pid);
    show.pid = -1;
    show.status = -1;
}

std::vector<ProbeFrame> probeFrames(const ShowFolder& folder)
{
    std::vector<ProbeFrame> frames;
    std::istringstream in(fileBytes(folder.file("probe.txt")));
    ProbeFrame frame{};
    // A frame is added only after all three numbers were read, so a missing file gives an empty
    // list.
    while (in >> frame.number >> frame.logOffset >> frame.nanoseconds)
        frames.push_back(frame);
    return frames;
}

bool showEnded(const ShowProcess& show)
{
    if (show.pid <= 0)
        return true;
    // With WNOHANG, waitid also returns 0 while the child is still running and then leaves si_pid
    // zero, hence the cleared structure and the second test. WNOWAIT leaves the ended child in
    // place, so that waitForShow can still fetch its status.
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(show.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

bool waitForFrames(ShowProcess& show, const ShowFolder& folder, size_t count, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The frames are counted before the process is checked, so a show that swapped enough frames
    // and then ended still counts as a success.
    while (std::chrono::steady_clock::now() < deadline) {
        if (probeFrames(folder).size() >= count)
            return true;
        if (showEnded(show))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string showLog(const ShowFolder& folder)
{
    return fileBytes(folder.file("stdout.txt"));
}

std::string showErrors(const ShowFolder& folder)
{
    return fileBytes(folder.file("stderr.txt"));
}

FrameImage capturedFrame(const ShowFolder& folder, long number)
{
    return readPpmImage(folder.file("frame-" + std::to_string(number) + ".ppm"));
}

bool captureShowFrames(const ShowFolder& out, const std::string& frames, const std::string& showDir)
{
    // A sanitizer build's show runs under the probe only with the harness's sanitizer settings
    // (the script preloads the probe itself).
    std::string command = "env";
    // The prefix test depends on probeSettings writing each entry as "NAME=value".
    for (const std::string& setting : probeSettings())
        if (setting.rfind("LD_PRELOAD=", 0) != 0)
            command += " " + shellQuoted(setting);
    // The frame list goes into the command as it is, so it must hold only digits and commas; the
    // paths are quoted.
    command += " " + shellQuoted(ZELVA_CAPTURE_SCRIPT) + " " + shellQuoted(out.path) + " " + frames + " " +
               shellQuoted(showDir) + " " + shellQuoted(ZELVA_SHOW_BUILD) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

FrameImage readPpmImage(const std::string& path)
{
    FrameImage image;
    const std::string data = fileBytes(path);
    std::istringstream in(data);
    std::string magic;
    int maxValue = 0;
    // Width and height may already be filled in when a later field fails, so a fresh empty image
    // is returned and not the half-read one.
    if (!(in >> magic >> image.width >> image.height >> maxValue) || magic != "P6")
        return FrameImage{};
    // Exactly one whitespace byte parts the header from the pixels. After "P6\n2 1\n255\n" the
    // read position is 10, on the last newline, and the pixels start at 11.
    const size_t start = static_cast<size_t>(in.tellg()) + 1;
    const size_t bytes = static_cast<size_t>(image.width) * image.height * 3;
    // A file cut short is refused, while bytes after the last pixel are ignored.
    if (data.size() < start + bytes)
        return FrameImage{};
    image.rgb.assign(data.begin() + static_cast<long>(start), data.begin() + static_cast<long>(start + bytes));
    return image;
}

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What the harness knows when a show's window did not turn up: is the show alive (or how it
// ended), how far it got, and which windows the display holds.
void noteMissingWindow(const ShowProcess& show)
{
    std::string state = "running";
    siginfo_t info{};
    // Asks as showEnded does but keeps the details: si_status is an exit code after a normal exit
    // and a signal number otherwise.
    if (show.pid > 0 && waitid(P_PID, static_cast<id_t>(show.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid != 0)
        state = info.si_code == CLD_EXITED ? "ended with status " + std::to_string(info.si_status)
                                           : "killed by signal " + std::to_string(info.si_status);
    const std::string probe = fileBytes(show.folder + "/probe.txt");
    noteIn(show.folder, "no window of pid " + std::to_string(show.pid) + " after " +
                            std::to_string(secondsSince(show.started)) + " s; the show is " + state + "; " +
                            std::to_string(std::count(probe.begin(), probe.end(), '\n')) + " frames swapped");
    noteIn(show.folder, "windows of DISPLAY=" + show.display + ":\n" +
                            childprocess::commandOutput("xwininfo -root -tree 2>&1 | head -n 40"));
    noteIn(show.folder, "the frame probe's video record: " + fileBytes(show.folder + "/probe-info.txt"));
    // The brackets in '[X]vfb' keep grep from listing its own command line, which holds the
    // brackets and so does not match.
    noteIn(show.folder, "X servers and their sockets:\n" +
                            childprocess::commandOutput("ps -eo pid,etime,args | grep '[X]vfb'; ss -xlp 2>/dev/null | grep X11-unix"));
}

}  // namespace

// Searched again and again rather than with --sync: a window that goes away during a search
// (SDL makes short-lived windows while it sets up GL) ends xdotool with an X error.
std::string showWindow(const ShowProcess& show, std::chrono::seconds limit)
{
    // An ended show stops the search too, so a crash at the start is noted at once and not after
    // the whole limit.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline && !showEnded(show)) {
        // Errors are discarded and empty output means trying again; if several windows match, the
        // first one is taken.
        const std::string out = childprocess::commandOutput("xdotool search --onlyvisible --pid " + std::to_string(show.pid) +
                                              " 2>/dev/null | head -n 1");
        if (!out.empty()) {
            noteIn(show.folder, "window " + out.substr(0, out.find('\n')) + " found after " +
                                    std::to_string(secondsSince(show.started)) + " s");
            return out.substr(0, out.find('\n'));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    noteMissingWindow(show);
    return "";
}

void pressKey(const std::string& window, const std::string& key)
{
    pressAndReleaseKey(window, key);
}

namespace {

// A window that went away meanwhile answers with an error, which must not end the test.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

bool requestWindowClose(const std::string& window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // The handler belongs to the whole process, so the previous one is put back before returning.
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    XEvent event{};
    event.xclient.type = ClientMessage;
    // Expects the number that showWindow returns. stoul throws on an empty string, so a test must
    // first check that a window was found.
    event.xclient.window = std::stoul(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask, the X server delivers the event to the client that created the window,
    // whatever events it selected.
    const Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    // Xlib queues requests, and an error about a vanished window arrives only once the server has
    // handled them. Waiting here makes it arrive while ignoreXError is still in place.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    // This tells only that the event was passed on, not that the window still existed or closed.
    return sent != 0;
}

size_t findLine(const std::string& log, const std::string& line, size_t from)
{
    size_t at = from;
    // The newline is part of the search, so a last line still being written does not match.
    while ((at = log.find(line + "\n", at)) != std::string::npos) {
        // The match must also start a line. Looking for "ok" in "not ok\nok\n" finds offset 4
        // first, after a space, and goes on to return 7.
        if (at == 0 || log[at - 1] == '\n')
            return at;
        at += 1;
    }
    return std::string::npos;
}

size_t framesBetween(const std::vector<ProbeFrame>& frames, size_t begin, size_t end)
{
    size_t count = 0;
    for (const ProbeFrame& frame : frames) {
        const size_t offset = static_cast<size_t>(frame.logOffset);
        // With begin 10 and end 20, offsets 11 and 20 count and 10 does not. An end of npos counts
        // every frame after begin.
        if (offset > begin && offset <= end)
            ++count;
    }
    return count;
}

double differingShare(const FrameImage& a, const FrameImage& b, int tolerance)
{
    // Two empty images also count as wholly different, so a pair of missing captures cannot pass
    // as equal.
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return 1.0;
    size_t differing = 0;
    for (size_t p = 0; p < a.rgb.size(); p += 3) {
        bool apart = false;
        // The channels are widened to int so that the difference can be negative before abs. One
        // channel beyond the tolerance marks the pixel, and the pixel counts once however many
        // channels differ.
        for (size_t c = p; c < p + 3; ++c)
            apart = apart || std::abs(int(a.rgb[c]) - int(b.rgb[c])) > tolerance;
        differing += apart;
    }
    return double(differing) / double(a.rgb.size() / 3);
}

size_t distinctColours(const FrameImage& image)
{
    std::set<int> colours;
    // Each pixel is packed into one number of 24 bits, so equal colours fall together in the set.
    // An empty image gives 0.
    for (size_t p = 0; p < image.rgb.size(); p += 3)
        colours.insert(image.rgb[p] << 16 | image.rgb[p + 1] << 8 | image.rgb[p + 2]);
    return colours.size();
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A file that could not be opened adds nothing to the stream, so the result is an empty string
    // and no error is raised.
    out << in.rdbuf();
    return out.str();
}

std::string shellQuoted(const std::string& text)
{
    std::string out = "'";
    // A single quote cannot be escaped inside single quotes, so the quoting is closed, an escaped
    // quote added and the quoting opened again: it's becomes 'it'\''s'.
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string configuredModule(const std::string& showFolder, int keyIndex)
{
    FILE* file = std::fopen((showFolder + "/IMAGES/config-zelvanore.txt").c_str(), "r");
    if (!file)
        return "";
    // Read with the show's own configuration code, so that a test expects the module by the same
    // rules the show applies. Index 0 stands for F1.
    ShowConfig config{};
    readConfigStream(file, &config);
    std::fclose(file);
    const char* module = moduleForKey(config, keyIndex);
    return module ? showFolder + "/" + module : "";
}
