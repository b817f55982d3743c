// Shader plug-ins: a BLOK of type SHDR in a surface.
#include "objreader/reader.h"

// Reads one shader block; size counts the bytes after the block's type ID. The header gives
// the ordinal and the ENAB flag; FUNC gives the plug-in's name and data. Null on failure.
ModelPlugin* readShader(ByteStream& file, int size)
{
    ModelPlugin* plugin = allocRecord<ModelPlugin>();
    if (!plugin)
        return nullptr;
    size_t end = file.pos + size;
    setReadCount(0);
    size_t headerSize = evenSize(readU2(file));
    bool ok = readCount() >= 0 && headerSize <= end - file.pos;
    size_t headerEnd = file.pos + headerSize;
    if (ok) {
        plugin->ordinal = readS0(file);
        ok = readCount() >= 0;
    }
    bool enabled = false;
    ok = ok && readSubChunks(file, headerEnd, [&](ByteStream& sub, uint32_t id, int) {
        if (id == modelId("ENAB") && !enabled) {
            plugin->flags = int(readU2(sub));
            enabled = true;
        }
        return true;
    });
    ok = ok && readSubChunks(file, end, [&](ByteStream& sub, uint32_t id, int subSize) {
        if (id != modelId("FUNC"))
            return true;
        replaceOwned(&plugin->name, readS0(sub));
        if (readCount() < 0)
            return false;
        // A plug-in without parameters has nothing after its name.
        replaceOwned(&plugin->data, readDataBytes(sub, subSize - readCount(), &plugin->dataSize));
        return true;
    });
    if (!ok) {
        freePlugin(plugin);
        return nullptr;
    }
    return plugin;
}
