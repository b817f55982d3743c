// Music player: starts the sound layer, plays one module at a time in the background, stops it.
#pragma once
