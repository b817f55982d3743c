// The recording driver: the show's sequence on a fixed clock of 60 frames a second. No frame
// waits; each drawn frame is read back from the GL frame buffer, the scripted keys of its time
// are pressed, and then exactly one frame's worth of music is rendered, so that a module chosen
// by a key starts on the audio of the very frame the key was pressed in.
#include "record/record.h"

#include "platform/platform.h"
#include "platform/sdl.h"

#include <climits>
#include <cstring>

namespace {

Recording* recordingOf(void* context)
{
    return static_cast<Recording*>(context);
}

long currentFrame(const Recording& recording)
{
    return recording.framesShown - 1;
}

bool recordingFrame(const Recording& recording, long frame)
{
    return !recording.failed && !recording.interrupted && frame < recording.frameLimit;
}

void enterRecordedPhase(void* context, ShowPhase phase, long phaseFrames)
{
    Recording& recording = *recordingOf(context);
    if (phase == kTextPhase && recording.options.frameLimit == 0) {
        recording.frameLimit = recording.framesShown + kDefaultTextFrames;
        if (recording.expectedFrames == 0)
            recording.expectedFrames = recording.frameLimit;
    }
    announceShowEnd(&recording, phase, phaseFrames);
}

void beginRecordedFrame(void*, int) {}

// The back buffer as the frame leaves it, top row first.
void readFrame(Recording& recording)
{
    readBackBuffer(kWindowWidth, kWindowHeight, recording.readBack.data(), recording.pixels.data());
}

void presentRecordedFrame(void* context)
{
    Recording& recording = *recordingOf(context);
    if (recordingFrame(recording, recording.framesShown))
        readFrame(recording);
    SDL_GL_SwapBuffers();
    recording.framesShown++;
}

// Events of the window (keys typed into it, a close request) never reach the show: only the
// script plays. Closing the window ends the recording.
void dropWindowEvents(Recording& recording)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            recording.interrupted = true;
    }
}

// The scripted keys of the current frame, then the key that ends the show on the last frame
// recorded (Esc ends phase 3, and any key ends phases 1 and 2).
bool nextRecordedKey(Recording& recording, int* keySymbol)
{
    dropWindowEvents(recording);
    const long frame = currentFrame(recording);
    const std::vector<ScriptedKey>& keys = recording.options.keys;
    if (recording.nextScripted < keys.size() && keys[recording.nextScripted].frame <= frame) {
        *keySymbol = keys[recording.nextScripted++].symbol;
        return true;
    }
    if (!recording.stopSent && !recordingFrame(recording, frame + 1)) {
        recording.stopSent = true;
        *keySymbol = SDLK_ESCAPE;
        return true;
    }
    return false;
}

// Only the script's keys reach the show; the recorder's own ends (its signals, a closed window)
// stop the recording instead.
bool nextRecordedEvent(void* context, ShowEvent* event)
{
    *event = ShowEvent{ShowEvent::Key, 0};
    return nextRecordedKey(*recordingOf(context), &event->keySymbol);
}

bool writeFrame(Recording& recording)
{
    const uint8_t* rgb = recording.pixels.data();
    const int16_t* samples = recording.samples.data();
    if (recording.movie && !writeMovieFrame(recording.movie, rgb, samples, &recording.error))
        return false;
    if (recording.folder && !writeFolderFrame(recording.folder, rgb, samples, &recording.error))
        return false;
    return true;
}

void endRecordedFrame(void* context)
{
    Recording& recording = *recordingOf(context);
    if (!recordingFrame(recording, currentFrame(recording)))
        return;
    renderMusic(recording.samples.data(), kRecordSamplesPerFrame);
    if (!writeFrame(recording))
        recording.failed = true;
    showProgress(&recording);
}

bool startRecordedMusic(void*)
{
    return startMusicWithoutDevice();
}

}  // namespace

ShowDriver recordingDriver(Recording* recording)
{
    recording->frameLimit = recording->options.frameLimit > 0 ? recording->options.frameLimit : LONG_MAX;
    recording->pixels.assign(kRecordFrameBytes, 0);
    recording->readBack.assign(kRecordFrameBytes, 0);
    recording->samples.assign(size_t(kRecordSamplesPerFrame) * 2, 0);
    return ShowDriver{recording, enterRecordedPhase, beginRecordedFrame, presentRecordedFrame,
                      nextRecordedEvent, endRecordedFrame, startRecordedMusic};
}

long recordedFrames(const Recording& recording)
{
    return recording.framesShown < recording.frameLimit ? recording.framesShown : recording.frameLimit;
}
