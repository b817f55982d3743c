// The telephone's texture images: its front, keys, metal sides and glowing marks.
#pragma once

#include "image.h"

namespace demo {

// The whole front plate, top row at the top of the phone; the screen area is left dark.
Image phoneFront();
// 3 x 4 keys with their digits and letters, laid out as on the keypad.
Image keypadAtlas();
Image callKey(bool hangUp);
Image brushedMetal();
Image navigationRing();
Image phoneLogo();
// The wall far behind the telephone: a dark gradient with out-of-focus city lights.
Image backdrop();
// Stands in the screen clip; the show replaces it by a grab of the last city frame.
Image screenPlaceholder();

}  // namespace demo
