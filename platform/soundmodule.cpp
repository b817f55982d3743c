// Sound layer, modules: a file read whole into memory and the libopenmpt decoder made from it.
#include "platform/soundlayer.h"

#include "platform/music.h"
#include "platform/platform.h"

#include <libopenmpt/libopenmpt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

struct SoundModule {
    unsigned char* bytes;  // kept for the decoder's lifetime: libopenmpt does not promise a copy
    size_t size;
    openmpt_module* decoder;
    bool started;          // has been played once, so a new play must rewind it
};

namespace {

// Larger files are refused rather than read: no tracker module comes near this.
const size_t kMaxModuleBytes = 64u * 1024u * 1024u;

// Reads the whole stream into a malloc'd buffer. Null on a read error or at kMaxModuleBytes or more.
unsigned char* readWhole(FILE* file, size_t* size)
{
    size_t capacity = 64 * 1024, used = 0;
    unsigned char* data = static_cast<unsigned char*>(std::malloc(capacity));
    while (data) {
        if (used == capacity) {
            if (capacity >= kMaxModuleBytes)
                break;
            capacity *= 2;
            unsigned char* grown = static_cast<unsigned char*>(std::realloc(data, capacity));
            if (!grown)
                break;
            data = grown;
        }
        used += std::fread(data + used, 1, capacity - used, file);
        if (std::ferror(file))
            break;
        if (std::feof(file)) {
            *size = used;
            return data;
        }
    }
    std::free(data);
    return nullptr;
}

openmpt_module* makeDecoder(const unsigned char* bytes, size_t size)
{
    // The silent log and ignoring error handlers keep libopenmpt off stderr.
    openmpt_module* decoder = openmpt_module_create_from_memory2(
        bytes, size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr,
        nullptr, nullptr, nullptr);
    if (decoder) {
        // No dither: the same module renders the same bytes every time.
        openmpt_module_ctl_set_integer(decoder, "dither", 0);
    }
    return decoder;
}

} // namespace

SoundModule* MIDASloadModule(const char* fileName)
{
    if (!fileName)
        return nullptr;
    FILE* file = openFound(fileName, "rb");
    if (!file)
        return nullptr;
    size_t size = 0;
    unsigned char* bytes = readWhole(file, &size);
    std::fclose(file);
    if (!bytes)
        return nullptr;
    openmpt_module* decoder = size ? makeDecoder(bytes, size) : nullptr;
    SoundModule* module = decoder ? static_cast<SoundModule*>(std::malloc(sizeof(SoundModule))) : nullptr;
    if (!module) {
        if (decoder)
            openmpt_module_destroy(decoder);
        std::free(bytes);
        return nullptr;
    }
    *module = SoundModule{bytes, size, decoder, false};
    return module;
}

bool MIDASfreeModule(SoundModule* module)
{
    if (!module)
        return false;
    soundDetach(module);
    openmpt_module_destroy(module->decoder);
    std::free(module->bytes);
    std::free(module);
    return true;
}

void soundRewind(SoundModule* module, bool loopSong)
{
    if (module->started)
        openmpt_module_set_position_seconds(module->decoder, 0.0);
    module->started = true;
    openmpt_module_set_repeat_count(module->decoder, loopSong ? -1 : 0);
}

size_t soundDecode(SoundModule* module, int16_t* out, size_t frameCount)
{
    size_t done = 0;
    while (done < frameCount) {
        size_t got = openmpt_module_read_interleaved_stereo(module->decoder, kSoundRate,
                                                            frameCount - done, out + 2 * done);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

bool describeModule(const char* path, ModuleFacts* facts)
{
    SoundModule* module = MIDASloadModule(path);
    if (!module)
        return false;
    auto metadata = [module](const char* key) {
        const char* text = openmpt_module_get_metadata(module->decoder, key);
        std::string value = text ? text : "";
        openmpt_free_string(text);
        return value;
    };
    facts->format = metadata("type");
    facts->formatName = metadata("type_long");
    facts->seconds = openmpt_module_get_duration_seconds(module->decoder);
    facts->channels = openmpt_module_get_num_channels(module->decoder);
    MIDASfreeModule(module);
    return true;
}
