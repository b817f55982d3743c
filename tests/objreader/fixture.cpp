// Writer-built object files and a loader that records what loadObject printed.
#include "tests/objreader/fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace lwo;

// Writes bytes to a temporary file, loads it through loadObject and removes it again, keeping the
// printed text beside the result. loadBytes relies on tempPath and loadPath for this, and the
// process ID in the path keeps test processes that run side by side apart. Two lookups, by surface
// name and by chunk ID, serve the checks.
std::string tempPath(const std::string& name)
{
    return ::testing::TempDir() + "objreader-" + std::to_string(getpid()) + "-" + name;
}

Loaded loadPath(const std::string& path)
{
    Loaded loaded;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The unique_ptr takes ownership here and later hands the Model to freeModel; a failed load
    // stays null.
    loaded.model.reset(loadObject(path.c_str(), &loaded.failId, &loaded.failPos));
    loaded.err = ::testing::internal::GetCapturedStderr();
    loaded.out = ::testing::internal::GetCapturedStdout();
    return loaded;
}

Loaded loadBytes(const Bytes& bytes, const std::string& name)
{
    std::string path = tempPath(name);
    EXPECT_TRUE(writeFile(path, bytes));
    Loaded loaded = loadPath(path);
    std::remove(path.c_str());
    return loaded;
}

const ModelSurface* findSurface(const Model& model, const char* name)
{
    for (const ModelSurface* s = model.surfaces; s; s = s->next)
        if (s->name && std::strcmp(s->name, name) == 0) return s;
    return nullptr;
}

std::string idName(uint32_t id)
{
    char text[12];
    for (int i = 0; i < 4; ++i) {
        unsigned char c = uint8_t(id >> (24 - 8 * i));
        if (c < 0x20 || c >= 0x7F) {
            // One unprintable byte turns the whole ID into hex, overwriting characters already
            // copied; ten characters and the zero fit in 12.
            std::snprintf(text, sizeof text, "0x%08X", unsigned(id));
            return text;
        }
        text[i] = char(c);
    }
    text[4] = 0;
    return text;
}
