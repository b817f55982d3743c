// The operating system's services on Windows: the log files of the start-up, the current
// directory and the error boxes, by the calls the show makes there.
#include "platform/platform.h"
#include "platform/system.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string standardOutputPath;
std::string standardErrorPath;

std::string programFolder()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return "";
    std::string folder(path, length);
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

// A log that received nothing is not left behind.
void removeIfEmpty(const std::string& path)
{
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        const bool empty = std::fgetc(file) == EOF;
        std::fclose(file);
        if (empty)
            std::remove(path.c_str());
    }
}

// Closes the log by sending the stream to the null device (what the exit still writes is not
// written past a closed stream), then drops the file if it received nothing.
void finishLogFile(FILE* stream, std::string& path)
{
    if (path.empty())
        return;
    std::fflush(stream);
    std::freopen("NUL", "w", stream);
    removeIfEmpty(path);
    path.clear();
}

}  // namespace

std::string currentDirectory()
{
    char directory[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    if (length == 0 || length >= sizeof directory)
        return "";
    return std::string(directory, length);
}

// As SDL 1.2's start-up did on Windows: a windowed program has no console, so its standard
// output and standard error go to stdout.txt and stderr.txt beside the program.
void startLogFiles()
{
    const std::string folder = programFolder();
    standardOutputPath = folder + "stdout.txt";
    standardErrorPath = folder + "stderr.txt";
    if (!std::freopen(standardOutputPath.c_str(), "w", stdout)) {
        standardOutputPath.clear();
        standardErrorPath.clear();
        return;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    if (std::freopen(standardErrorPath.c_str(), "w", stderr))
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    else
        standardErrorPath.clear();
    std::atexit(finishLogFiles);
}

void finishLogFiles()
{
    finishLogFile(stdout, standardOutputPath);
    finishLogFile(stderr, standardErrorPath);
}

int createTemporaryFile(std::string& pattern)
{
    if (_mktemp_s(pattern.data(), pattern.size() + 1) != 0)
        return -1;
    return _open(pattern.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
}

// The C runtime's rename does not replace an existing file on Windows.
bool replaceFile(const char* from, const char* to)
{
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING))
        return true;
    const DWORD failure = GetLastError();
    errno = failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
    return false;
}

// MessageBoxExA with no owner window, the body as its text and the title as its caption.
void showErrorBox(const char* title, const char* body)
{
    MessageBoxExA(nullptr, body, title, MB_ICONERROR, 0);
}
