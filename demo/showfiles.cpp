// Collects the show directory's files and writes them to disk.
#include "makedemo.h"

#include "platform/platform.h"

#include <filesystem>

namespace demo {

// Gathers the show as a list of relative paths with their bytes, and separately puts such a list
// on disk. Everything is built before the first write, and the list's order is also the order of
// writing.
void addTextFile(ShowFiles& files, const std::string& path, const std::string& text)
{
    files.push_back({path, std::vector<uint8_t>(text.begin(), text.end())});
}

void addBmpFile(ShowFiles& files, const std::string& path, const Image& image)
{
    files.push_back({path, bmpBytes(image)});
}

ShowFiles showFiles()
{
    ShowFiles files;
    addTextFile(files, "IMAGES/config-zelvanore.txt", configText());
    addTextFile(files, "IMAGES/text-zelvanore.txt", textPagesText());
    addBmpFile(files, "IMAGES/Font.bmp", fontImage());
    addCityFiles(files);
    addTelephoneFiles(files);
    addSongFiles(files);
    return files;
}

bool writeShowFiles(const std::string& directory, const ShowFiles& files)
{
    namespace fs = std::filesystem;
    for (const OutputFile& file : files) {
        fs::path path = fs::path(directory) / file.path;
        std::error_code error;
        // Folders that already exist are no error, so files may share one and a second run works.
        fs::create_directories(path.parent_path(), error);
        if (error)
            return false;
        // Stops at the first failure; files written before it stay on disk.
        if (writeWholeFile(path.string(), file.bytes.data(), file.bytes.size()) != WholeWrite::Written)
            return false;
    }
    return true;
}

}  // namespace demo
