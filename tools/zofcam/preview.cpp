// The preview: the object (or scene) loaded into a Scene, the written animation read back by
// the show's own reader into a MotionPlayer, and frame 0 rendered as the show renders it.
#include "tools/zofcam/zofcam.h"

#include "animation/animation.h"
#include "engine/engine.h"
#include "platform/platform.h"

#include <algorithm>
#include <memory>
#include <new>

namespace zofcam {

namespace {

// The back buffer, rows from the top.
std::vector<std::uint8_t> backBufferRows()
{
    const std::size_t bytes = static_cast<std::size_t>(kWindowWidth) * kWindowHeight * 3;
    std::vector<std::uint8_t> bottomUp(bytes), rgb(bytes);
    readBackBuffer(kWindowWidth, kWindowHeight, bottomUp.data(), rgb.data());
    return rgb;
}

}  // namespace

bool renderPreview(const std::string& objectPath, const std::string& zofPath, bool lightwaveSurfaces,
                   bool lightwaveScenes, PreviewFrame& frame, std::string& error)
{
    if (!openToolWindow(error))
        return false;
    // The surface and scene-file models are chosen when the Scene is made, as the show does.
    std::unique_ptr<Scene> scene(
        new (std::nothrow) Scene(surfaceModelFor(lightwaveSurfaces), sceneFileModelFor(lightwaveScenes)));
    if (!scene) {
        error = "out of memory for the preview";
        return false;
    }
    if (!scene->loadFile(objectPath.c_str())) {
        error = "the show's engine cannot load " + objectPath;
        return false;
    }
    MotionPlayer player;
    player.load(scene.get(), &scene->camera, zofPath.c_str());
    if (!player.object) {
        error = "the show's animation reader found no camera key in the written animation";
        return false;
    }
    // One frame of the show: clear (to black, or to a LightWave scene's backdrop, as the Scene
    // set it), apply key 0, render.
    clearFrame();
    player.advance();
    scene->render(0.0);  // the scenes' first frame
    frame.rgb = backBufferRows();
    frame.objectsDrawn = 0;
    for (int i = 0; i < scene->objectCount; ++i)
        frame.objectsDrawn += scene->objects[i]->hasGeometry;
    frame.texturedSurfaces = 0;
    for (int i = 1; i <= scene->surfaceCount; ++i)
        frame.texturedSurfaces += scene->surfaces[i].textured;
    SDL_GL_SwapBuffers();
    return true;
}

std::string emptyPreviewReason(const PreviewFrame& frame, const std::string& objectPath, bool lightwaveSurfaces)
{
    // The background is cleared to black (a scene's backdrop counts as drawn): any other pixel is
    // something drawn.
    if (std::any_of(frame.rgb.begin(), frame.rgb.end(), [](std::uint8_t v) { return v != 0; }))
        return "";
    if (frame.objectsDrawn == 0)
        return "the preview shows no object: the show's engine loaded none from " + objectPath;
    if (!lightwaveSurfaces && frame.texturedSurfaces == 0)
        return "the preview is black: no surface of " + objectPath +
               " has an image the show could load, and the show draws only surfaces with an image (texture "
               "paths are relative to the working directory); --lightwave-surfaces, or <lightwave_surfaces> ON "
               "in the show folder's configuration, draws every surface";
    return "the preview is black: nothing of " + objectPath +
           " lies in the camera's view at frame 0 (or between its near and far planes), or what lies there is black";
}

}  // namespace zofcam
