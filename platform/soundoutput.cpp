// Sound layer, output: the SDL audio device, its callback and the module it renders.
#include "platform/soundlayer.h"

#include "platform/sdl.h"

#include <cstring>

namespace {

struct SoundOutput {
    bool deviceOpen;
    SoundModule* current;       // rendered by the callback; changed only under the audio lock
    SoundPlayHandle currentHandle;
    SoundPlayHandle lastHandle;
};

SoundOutput output = {false, nullptr, 0, 0};

// Runs on the device's thread, which holds the audio lock around this call.
void renderUnlocked(int16_t* out, int frameCount)
{
    size_t done = output.current ? soundDecode(output.current, out, frameCount) : 0;
    std::memset(out + 2 * done, 0, (frameCount - done) * kSoundChannels * sizeof(int16_t));
}

void deviceCallback(void*, Uint8* stream, int length)
{
    renderUnlocked(reinterpret_cast<int16_t*>(stream),
                   length / int(kSoundChannels * sizeof(int16_t)));
}

void setCurrent(SoundModule* module, SoundPlayHandle handle)
{
    SDL_LockAudio();
    output.current = module;
    output.currentHandle = handle;
    SDL_UnlockAudio();
}

} // namespace

void soundRender(int16_t* out, int frameCount)
{
    if (frameCount <= 0)
        return;
    SDL_LockAudio();
    renderUnlocked(out, frameCount);
    SDL_UnlockAudio();
}

void soundDetach(SoundModule* module)
{
    SDL_LockAudio();
    if (output.current == module) {
        output.current = nullptr;
        output.currentHandle = 0;
    }
    SDL_UnlockAudio();
}

bool MIDASstartup()
{
    return true;
}

bool MIDASinit()
{
    if (output.deviceOpen)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec wanted;
    std::memset(&wanted, 0, sizeof wanted);
    wanted.freq = kSoundRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kSoundChannels;
    wanted.samples = kSoundBufferFrames;
    wanted.callback = deviceCallback;
    // Without an "obtained" argument SDL converts to the device's format, so the callback always gets ours.
    if (SDL_OpenAudio(&wanted, nullptr) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    output.deviceOpen = true;
    return true;
}

bool MIDASstartBackgroundPlay(unsigned int)
{
    if (!output.deviceOpen)
        return false;
    SDL_PauseAudio(0);
    return true;
}

bool MIDASstopBackgroundPlay()
{
    if (!output.deviceOpen)
        return false;
    SDL_PauseAudio(1);
    return true;
}

bool MIDASclose()
{
    if (output.deviceOpen) {
        SDL_CloseAudio();  // returns once the callback thread has ended
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        output.deviceOpen = false;
    }
    setCurrent(nullptr, 0);
    return true;
}

SoundPlayHandle MIDASplayModule(SoundModule* module, bool loopSong)
{
    if (!module)
        return 0;
    SoundPlayHandle handle = ++output.lastHandle;
    if (handle == 0)
        handle = ++output.lastHandle;  // skip 0 when the counter wraps
    SDL_LockAudio();
    soundRewind(module, loopSong);
    output.current = module;
    output.currentHandle = handle;
    SDL_UnlockAudio();
    return handle;
}

bool MIDASstopModule(SoundPlayHandle playHandle)
{
    bool stopped = false;
    SDL_LockAudio();
    if (playHandle != 0 && playHandle == output.currentHandle) {
        output.current = nullptr;
        output.currentHandle = 0;
        stopped = true;
    }
    SDL_UnlockAudio();
    return stopped;
}
