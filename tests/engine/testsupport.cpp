// Test support: GL window, scratch files, captured output, pixel read-back and PNG saving.
#include "tests/engine/testsupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

// Gives the engine tests a GL window, scratch files, captured output and images. The window is
// opened once per process and stays open; the functions that read pixels need it and assume its
// size of 640 by 480, and they return rows from the top down. Scratch paths share one folder,
// chosen at first use. A PNG is built in memory from the inside out: rows, zlib stream, chunks,
// then a single write.
void openTestWindow()
{
    static bool open = false;
    if (open)
        return;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // SDL applies these attributes when the video mode is set, so they have to come first.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    ASSERT_NE(SDL_SetVideoMode(640, 480, 0, SDL_OPENGL), nullptr) << SDL_GetError();
    // Reached only if both assertions held; after a failure the next call tries again.
    open = true;
}

// The desktop-bus connection that SDL opens with the window is never closed by the library.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

const std::string& scratchDir()
{
    // Kept in the environment so that death-test children write where their parent looks.
    static std::string dir;
    // An inherited folder takes precedence. Otherwise mkdtemp fills in the X's of pattern and
    // creates the folder, and if that fails /tmp itself is used.
    if (dir.empty()) {
        const char* inherited = std::getenv("ZELVA_ENGINE_TEST_SCRATCH");
        char pattern[] = "/tmp/zelva-engine-test-XXXXXX";
        const char* made = inherited ? inherited : mkdtemp(pattern);
        dir = made ? made : "/tmp";
        setenv("ZELVA_ENGINE_TEST_SCRATCH", dir.c_str(), 1);
    }
    return dir;
}

std::string scratchPath(const std::string& name)
{
    return scratchDir() + "/" + name;
}

void makeFolders(const std::string& path)
{
    // The search starts at index 1 so that a leading slash does not yield an empty name. "/a/b"
    // makes "/a", then the whole path. The result of mkdir is ignored, as parents usually exist.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos)
            return;
    }
}

// Makes the folder under the scratch folder and enters it, remembering the old one for the
// destructor. Objects that overlap must end in reverse order, or the process is left in the wrong
// folder.
WorkingFolder::WorkingFolder(const std::string& name) : path(scratchPath(name))
{
    char* cwd = getcwd(nullptr, 0);
    previous = cwd ? cwd : ".";
    // With a null buffer getcwd allocates the result, which the caller has to free.
    std::free(cwd);
    makeFolders(path);
    EXPECT_EQ(chdir(path.c_str()), 0) << path;
}

WorkingFolder::~WorkingFolder()
{
    EXPECT_EQ(chdir(previous.c_str()), 0);
}

// Binary mode writes line ends unchanged, which the tests with Windows line ends depend on.
void writeTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string readTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeRgbBmp(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb)
{
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x000000FF, 0x0000FF00, 0x00FF0000, 0);
    ASSERT_NE(image, nullptr);
    // Rows are copied one at a time because SDL may pad them: at a width of 3 the 9 bytes of a row
    // can occupy 12.
    for (int y = 0; y < h; ++y)
        std::copy(rgb.begin() + y * w * 3, rgb.begin() + (y + 1) * w * 3,
                  static_cast<std::uint8_t*>(image->pixels) + y * image->pitch);
    ASSERT_EQ(SDL_SaveBMP(image, path.c_str()), 0);
    SDL_FreeSurface(image);
}

void startCapture()
{
    // Text still buffered from before must go out now, or it would turn up in the capture.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
}

std::string stopCapture()
{
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

std::vector<std::uint8_t> readFrame()
{
    std::vector<std::uint8_t> bottomUp(640 * 480 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // GL delivers the bottom row first, so row y comes from row 479 - y; 1920 is 640 pixels of
    // three bytes.
    for (int y = 0; y < 480; ++y)
        std::copy(bottomUp.begin() + (479 - y) * 1920, bottomUp.begin() + (480 - y) * 1920, topDown.begin() + y * 1920);
    return topDown;
}

Rgb pixelAt(int x, int y)
{
    std::uint8_t p[3] = {0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // y counts from the top as in readFrame, so y = 0 reads GL row 479.
    glReadPixels(x, 479 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return {p[0], p[1], p[2]};
}

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    // Inverting on entry and again on return lets a previous result be passed as crc to continue
    // over more data.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The bracket is all ones when the low bit is set and zero otherwise, which applies the
        // polynomial without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBig(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data. type must have at
// least four characters.
void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    putBig(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBig(out, crc32(body.data(), body.size()));
}

// zlib stream of stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw)
{
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t pos = 0;
    // The loop body runs at least once, so empty input still gets its closing block.
    do {
        // A stored block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465. Only
        // the last one starts with 1, and each length is followed by its complement.
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        out.push_back(pos + n == raw.size() ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 over the uncompressed bytes. A single byte of value 1 gives a = 2 and b = 2, stored
    // as 0x00020002.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBig(out, (b << 16) | a);
    return out;
}

}  // namespace

void saveFramePng(const std::string& path)
{
    writeRgbPng(path, 640, 480, readFrame());
}

void writeRgbPng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb)
{
    std::size_t row = static_cast<std::size_t>(w) * 3;
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < h; ++y) {
        // Each PNG row starts with a filter type; 0 means the bytes are stored as they are.
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + y * row, rgb.begin() + (y + 1) * row);
    }
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBig(header, static_cast<std::uint32_t>(w));
    putBig(header, static_cast<std::uint32_t>(h));
    // Eight bits per channel, colour type 2 for RGB, then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", storedZlib(raw));
    putChunk(png, "IEND", {});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
}
