// The bounding box of an object as the show places it: every point of every layer, each
// layer at the object's origin. Object files go through the object reader (no window needed);
// scene files through the engine's own loader, which loads the objects they name.
#include "tools/zofcam/zofcam.h"

#include "engine/engine.h"
#include "objreader/objreader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace zofcam {

namespace {

struct BoxBuilder {
    Box box;
    bool empty = true;

    // Points that are not finite numbers cannot be drawn and are left out.
    void add(const float p[3])
    {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return;
        Vec3 v{p[0], p[1], p[2]};
        if (empty) {
            box = {v, v};
            empty = false;
            return;
        }
        box.min = {std::min(box.min.x, v.x), std::min(box.min.y, v.y), std::min(box.min.z, v.z)};
        box.max = {std::max(box.max.x, v.x), std::max(box.max.y, v.y), std::max(box.max.z, v.z)};
    }
};

// A chunk identifier as its four characters when they are printable, else in hexadecimal.
std::string idText(std::uint32_t id)
{
    char text[16];
    bool printable = true;
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned c = (id >> shift) & 0xFF;
        printable = printable && c >= 32 && c < 127;
    }
    if (printable)
        std::snprintf(text, sizeof text, "%c%c%c%c", char(id >> 24), char(id >> 16), char(id >> 8), char(id));
    else
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(id));
    return text;
}

bool readMagic(const std::string& path, std::string& magic, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    char bytes[4] = {};
    std::size_t n = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    magic.assign(bytes, n);
    return true;
}

bool objectFileBox(const std::string& path, BoxBuilder& builder, std::string& error)
{
    std::uint32_t failId = 0;
    int failPos = -1;
    Model* model = loadObject(path.c_str(), &failId, &failPos);
    std::fputs("\n", stdout);  // ends the reader's console line
    if (!model) {
        error = "cannot load " + path + ": failId " + idText(failId) + " failPos " + std::to_string(failPos);
        return false;
    }
    for (const ModelLayer* layer = model->layers; layer; layer = layer->next) {
        for (int i = 0; layer->points.items && i < layer->points.count; ++i)
            builder.add(layer->points.items[i].pos);
    }
    freeModel(model);
    return true;
}

bool sceneFileBox(const std::string& path, BoxBuilder& builder, std::string& error)
{
    if (!openToolWindow(error))
        return false;
    std::unique_ptr<Scene> scene(new (std::nothrow) Scene);
    if (!scene || !scene->loadFile(path.c_str())) {
        error = "the show's engine cannot read the scene file " + path;
        return false;
    }
    for (int i = 0; i < scene->objectCount; ++i) {
        const SceneObject* entry = scene->objects[i];
        for (int p = 0; entry->points && p < entry->pointCount; ++p)
            builder.add(entry->points[p]);
    }
    return true;
}

}  // namespace

bool objectBox(const std::string& path, Box& box, std::string& error)
{
    std::string magic;
    if (!readMagic(path, magic, error))
        return false;
    BoxBuilder builder;
    if (magic == "FORM") {
        if (!objectFileBox(path, builder, error))
            return false;
    } else if (magic == "LWSC") {
        if (!sceneFileBox(path, builder, error))
            return false;
    } else {
        error = path + " is neither a LightWave object (FORM) nor a LightWave scene file (LWSC)";
        return false;
    }
    if (builder.empty) {
        error = path + ": no points to look at (the object, or every object the scene loads, is empty or missing)";
        return false;
    }
    box = builder.box;
    return true;
}

}  // namespace zofcam
