// The .zof text of a camera animation: the record selects the show's camera and gives one key
// per frame, so that the show's gap filling has nothing to interpolate.
#include "tools/zofcam/zofcam.h"

#include <cstdio>

namespace zofcam {

namespace {

// Nine significant digits read back to the same float.
void appendKey(std::string& out, const ZofKey& key)
{
    char text[200];
    std::snprintf(text, sizeof text, "<keyframe> %d\n<pos> %.9g %.9g %.9g\n<ang> %.9g %.9g %.9g\n", key.frame,
                  key.position[0], key.position[1], key.position[2], key.angles[0], key.angles[1], key.angles[2]);
    out += text;
}

}  // namespace

std::string zofText(const CameraPath& path)
{
    // "Version 3" and the "camera" selection both make the show move its camera entry. No
    // <pixel_ratio>: the view keeps the shape of the show's window. No <end>: the record ends
    // with the file, so the reader fills the table and builds the display lists.
    std::string out = "Zuno_Object_File\nVersion 3\n<anim_speed> 60\n<name_selection> 'camera'\n";
    out.reserve(out.size() + path.size() * 90);
    for (const ZofKey& key : path)
        appendKey(out, key);
    return out;
}

}  // namespace zofcam
