// The camera a scene is rendered through, its lens at a time, and what the show does not take as
// the camera says (named once per scene).
#include "lightwavescene/reader.h"

#include <cmath>

namespace lws {

namespace {

std::string cameraLabel(const Item& camera)
{
    return camera.name.empty() ? "the camera" : "camera \"" + camera.name + "\"";
}

// Of the frames, those at which the camera's ZoomFactor is not above 0.
int framesWithoutLens(const Item& camera, double start, int frames, double rate)
{
    int without = 0;
    for (int n = 0; n < frames; ++n)
        without += lensHeight(camera, start + n / rate) == 0.0;
    return without;
}

}  // namespace

int renderedCamera(const LightWaveScene& scene)
{
    for (int i = 0; i < static_cast<int>(scene.items.size()); ++i)
        if (scene.items[i].kind == ItemKind::Camera)
            return i;
    return -1;
}

double lensHeight(const Item& camera, double t)
{
    if (!camera.camera.hasZoomFactor)
        return 0.0;
    const double zoom = evaluateEnvelope(camera.camera.zoomFactor, t);
    if (!(zoom > 0))
        return 0.0;
    // A zoom so near 0 that the view rounds to half a turn has no perspective to draw.
    const double height = 2.0 * std::atan(1.0 / zoom);
    return height < kPi ? height : 0.0;
}

std::vector<std::string> cameraNotes(const LightWaveScene& scene, double start, int frames, double rate)
{
    std::vector<std::string> notes;
    const int index = renderedCamera(scene);
    if (index < 0) {
        notes.push_back("the scene has no camera: the view stands at the origin looking along +Z, through the "
                        "show's own lens");
        return notes;
    }
    const Item& camera = scene.items[index];
    int cameras = 0;
    for (const Item& item : scene.items)
        cameras += item.kind == ItemKind::Camera;
    if (cameras > 1)
        notes.push_back(std::to_string(cameras) + " cameras: the view is " + cameraLabel(camera) + ", the first");
    const CameraSettings& lens = camera.camera;
    if (!lens.lensWord.empty())
        notes.push_back("line " + std::to_string(lens.lensWordLine) + ": " + lens.lensWord + " of " +
                        cameraLabel(camera) + " is not read; the lens is taken from ZoomFactor");
    if (!lens.hasZoomFactor) {
        notes.push_back(cameraLabel(camera) + " has no ZoomFactor: the show's own lens stands in");
        return notes;
    }
    const int without = framesWithoutLens(camera, start, frames, rate);
    if (without > 0)
        notes.push_back(cameraLabel(camera) + ": ZoomFactor is not above 0 on " + std::to_string(without) + " of " +
                        std::to_string(frames) + " frames: the show's own lens stands in there");
    return notes;
}

}  // namespace lws
