// Music player: starts the sound layer, plays one module at a time in the background, stops it.
// Call from the main thread only; it takes no locks (the sound layer does).
#pragma once

// Starts the sound layer and its background player. False (after the warning
// "Probleme d'init midas") when no sound output could be opened; the player stays usable and silent.
bool startMusic();

// Stops and frees the module that plays, then loads the module file path and plays it in a loop.
// False, after a warning naming path and the current directory, when it cannot be loaded:
// then nothing plays.
bool playModule(const char* path);

// Stops and frees the playing module and shuts the sound layer down. Does nothing when no
// module plays.
void stopMusic();
