// Music player: the show's three music operations over the sound layer.
#include "platform/music.h"

#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/system.h"

#include <string>

namespace {

bool musicReady = false;
bool modulePlaying = false;
SoundModule* playingModule = nullptr;
SoundPlayHandle playHandle = 0;

// Logs that path could not be played from the current directory (empty when it cannot be read).
void warnUnplayable(const char* path)
{
    const std::string directory = currentDirectory();
    // Built to size: path and directory are each up to 1,023 characters or more.
    std::string message = std::string(kUnplayableModuleText) + " :<";
    message += path ? path : "";
    message += "> a partir d chemin <";
    message += directory;
    message += ">";
    warning(message.c_str());
}

void stopAndFree()
{
    modulePlaying = false;
    MIDASstopModule(playHandle);
    MIDASfreeModule(playingModule);
    playingModule = nullptr;
    playHandle = 0;
}

} // namespace

bool startMusic()
{
    MIDASstartup();
    musicReady = MIDASinit();
    if (!musicReady)
        warning("Probleme d'init midas");
    MIDASstartBackgroundPlay(0);
    return musicReady;
}

bool playModule(const char* path)
{
    if (modulePlaying)
        stopAndFree();
    SoundModule* module = MIDASloadModule(path);
    if (!module) {
        warnUnplayable(path);
        return false;
    }
    playingModule = module;
    playHandle = MIDASplayModule(module, true);
    modulePlaying = true;
    return true;
}

void stopMusic()
{
    if (!modulePlaying)
        return;
    stopAndFree();
    MIDASstopBackgroundPlay();
    MIDASclose();
}
