// Rendering benchmark: a Scene of textured triangles (200,000 or more) compiled by
// buildDisplayLists and drawn by render under a real GL context (Xvfb, software GL).
// Reports the list build time, frames per second, and the share of frame time spent in our
// own code outside GL. Usage: bench_engine [triangles] [frames]
#include "engine/engine.h"
#include "engine/gl.h"
#include "platform/platform.h"
#include "platform/sdl.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A 64 x 64 checker texture uploaded with mipmaps, as the import does.
SceneSurface* checkerSurface(Scene& scene, const char* name, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    SceneSurface* surface = scene.addSurface(name);
    std::vector<std::uint8_t> texels(64 * 64 * 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool dark = ((x / 8) + (y / 8)) % 2;
            std::uint8_t* t = &texels[(y * 64 + x) * 3];
            t[0] = dark ? r / 3 : r;
            t[1] = dark ? g / 3 : g;
            t[2] = dark ? b / 3 : b;
        }
    glBindTexture(GL_TEXTURE_2D, surface->textureName);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 64, 64, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    surface->textured = true;
    surface->hasImage = true;
    return surface;
}

// One entry: a side x side grid of quads, each split into two triangles, facing the camera.
// Surfaces change every row so the lists carry state changes as real objects do.
void fillGrid(SceneObject& entry, int side, float z, SceneSurface* const* surfaces, int surfaceCount)
{
    int points = (side + 1) * (side + 1);
    entry.points = static_cast<float(*)[3]>(std::malloc(points * sizeof(float[3])));
    entry.pointCount = points;
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) {
            float* p = entry.points[y * (side + 1) + x];
            p[0] = -2.0f + 4.0f * x / side;
            p[1] = -1.5f + 3.0f * y / side;
            p[2] = z;
        }
    entry.polygonCount = side * side * 2;
    entry.polygons = static_cast<ScenePolygon*>(std::calloc(entry.polygonCount, sizeof(ScenePolygon)));
    int n = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int half = 0; half < 2; ++half) {
                ScenePolygon& polygon = entry.polygons[n++];
                int a = y * (side + 1) + x;
                int corners[2][3] = {{a, a + 1, a + side + 2}, {a, a + side + 2, a + side + 1}};
                polygon.vertexCount = 3;
                polygon.vertexRefs = static_cast<int*>(std::malloc(3 * sizeof(int)));
                polygon.vertexUVs = static_cast<float(*)[2]>(std::malloc(3 * sizeof(float[2])));
                polygon.vertexNormals = static_cast<float(*)[3]>(std::calloc(3, sizeof(float[3])));
                for (int j = 0; j < 3; ++j) {
                    int ref = corners[half][j];
                    polygon.vertexRefs[j] = ref;
                    polygon.vertexUVs[j][0] = static_cast<float>(ref % (side + 1)) / 8.0f;
                    polygon.vertexUVs[j][1] = static_cast<float>(ref / (side + 1)) / 8.0f;
                    polygon.vertexNormals[j][2] = 1.0f;
                }
                polygon.surface = surfaces[y % surfaceCount];
            }
    entry.hasGeometry = true;
}

// Milliseconds per frame of clear, render, finish and swap over frames frames.
double timeFrames(Scene& scene, int frames, double& renderCallMs)
{
    renderCallMs = 0.0;
    Clock::time_point start = Clock::now();
    for (int f = 0; f < frames; ++f) {
        scene.camera->pose.angles[2] = static_cast<float>(f % 360);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Clock::time_point call = Clock::now();
        scene.render(0.0);
        renderCallMs += millisecondsSince(call);
        glFinish();
        SDL_GL_SwapBuffers();
    }
    renderCallMs /= frames;
    return millisecondsSince(start) / frames;
}

}  // namespace

int main(int argc, char** argv)
{
    int triangles = argc > 1 ? std::atoi(argv[1]) : 204800;
    int frames = argc > 2 ? std::atoi(argv[2]) : 60;
    if (triangles < 2 || frames < 1)
        return 2;
    // The show's own window (and the show's memory settings for the GL driver); without a
    // display it ends through the show's "Ouverture Ecran Impossible".
    openVideo(kWindowWidth, kWindowHeight, 0, 0, 1);
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    // Eight entries, as a show object of several layers would give.
    constexpr int kEntryCount = 8;
    int side = 1;
    while (2 * side * side * kEntryCount < triangles)
        ++side;
    auto* scene = new Scene;
    SceneSurface* surfaces[3] = {checkerSurface(*scene, "Stone", 200, 180, 160),
                                 checkerSurface(*scene, "Grass", 60, 200, 60),
                                 checkerSurface(*scene, "Glasslight", 40, 40, 120)};
    surfaces[2]->lighting = true;
    for (int e = 0; e < kEntryCount; ++e)
        fillGrid(*scene->addObject(nullptr), side, -4.0f - 0.5f * e, surfaces, 3);
    int total = 2 * side * side * kEntryCount;

    Clock::time_point build = Clock::now();
    scene->buildDisplayLists();
    glFinish();
    double buildMs = millisecondsSince(build);

    double renderCallMs = 0.0;
    timeFrames(*scene, 3, renderCallMs);  // warm-up
    double frameMs = timeFrames(*scene, frames, renderCallMs);

    // The same entries with empty lists: what remains is render's own work and its fixed GL
    // calls, an upper bound for the time spent outside GL.
    auto* empty = new Scene;
    for (int e = 0; e < kEntryCount; ++e)
        empty->addObject(nullptr);
    empty->buildDisplayLists();
    double emptyCallMs = 0.0;
    timeFrames(*empty, 3, emptyCallMs);
    timeFrames(*empty, frames * 10, emptyCallMs);

    std::printf("triangles: %d in %d entries (%d x %d quads each)\n", total, kEntryCount, side, side);
    std::printf("display-list build: %.1f ms\n", buildMs);
    std::printf("frames: %d, %.2f ms per frame, %.2f fps\n", frames, frameMs, 1000.0 / frameMs);
    std::printf("render() call: %.3f ms per frame (list submission included)\n", renderCallMs);
    std::printf("render() with empty lists: %.4f ms per frame = %.3f%% of a frame (upper bound of our own code)\n",
                emptyCallMs, 100.0 * emptyCallMs / frameMs);
    delete empty;
    delete scene;
    return 0;
}
