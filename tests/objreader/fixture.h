// Writer-built object files and a loader that records what loadObject printed.
#pragma once

#include "objreader/objreader.h"
#include "tools/lwowriter/lwowriter.h"

#include <memory>
#include <string>

struct ModelDeleter {
    void operator()(Model* model) const { freeModel(model); }
};
using ModelPtr = std::unique_ptr<Model, ModelDeleter>;

// Marks out-parameters that the loader left unwritten.
constexpr uint32_t kUnsetId = 0xDEADBEEFu;
constexpr int kUnsetPos = -12345;

struct Loaded {
    ModelPtr model;
    uint32_t failId = kUnsetId;
    int failPos = kUnsetPos;
    std::string out;  // what the loader wrote to stdout
    std::string err;  // ... and to stderr
};

// A path inside this process's own temporary folder.
std::string tempPath(const std::string& name);
// Writes the bytes to tempPath(name) and loads that file with loadObject.
Loaded loadBytes(const lwo::Bytes& bytes, const std::string& name = "fixture.lwo");
Loaded loadPath(const std::string& path);

// The writer's sample objects that use every chunk kind (tools/lwowriter/samples.cpp).
inline lwo::Object richObject() { return lwo::everyChunkSample(); }
inline lwo::LwobObject richLwobObject() { return lwo::everyChunkLwobSample(); }

// Walks a list of any Model record type.
template <typename T>
int listLength(const T* head)
{
    int n = 0;
    for (; head; head = head->next) ++n;
    return n;
}

template <typename T>
const T* nth(const T* head, int i)
{
    for (; head && i > 0; --i) head = head->next;
    return head;
}

const ModelSurface* findSurface(const Model& model, const char* name);
// "PNTS" for printable IDs, else "0x504E5453"-style hex (as lwinfo prints them).
std::string idName(uint32_t id);
