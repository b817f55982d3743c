// Music player without a sound device: the recorder starts it so and pulls the music frame by
// frame, in step with the pictures instead of a device's clock.
#include "platform/music.h"

#include "platform/soundlayer.h"

bool startMusicWithoutDevice()
{
    return MIDASstartup();
}

void renderMusic(int16_t* out, int frameCount)
{
    soundRender(out, frameCount);
}
