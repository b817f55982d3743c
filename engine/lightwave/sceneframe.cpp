// The frame's work of LightWave scenes played as laid out, at the time it is given: its items'
// world matrices as the placements of their entries (a .zof pose written this frame wins),
// dissolve, the scene's lights in the GL's eight; and the lens of a scene camera that the phase
// is viewed through. Allocates nothing per frame.
#include "engine/lightwave/sceneplay.h"

#include <algorithm>
#include <cmath>

namespace {

// The GL takes spot exponents up to this.
constexpr double kMostSpotExponent = 128.0;

const GLfloat kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

void setPlacement(SceneObject& entry, const lws::Matrix4& world, double dissolve)
{
    entry.placed = true;
    entry.dissolve = static_cast<float>(std::clamp(dissolve, 0.0, 1.0));
    for (int k = 0; k < 16; ++k)
        entry.placement[k] = static_cast<float>(world.m[k]);
}

void placeItems(PlayedScene& played, double t)
{
    for (const PlayedItem& object : played.objects) {
        const lws::Item& item = played.scene.items[object.item];
        const double dissolve = lws::evaluateEnvelope(item.dissolve, t);
        for (SceneObject* entry : object.entries) {
            if (entry->poseWritten) {
                // A .zof record moved it by name: its pose stands this frame.
                entry->poseWritten = false;
                entry->placed = false;
                entry->dissolve = 0.0f;
                continue;
            }
            setPlacement(*entry, played.matrices[object.item], dissolve);
        }
    }
}

lws::Vector3 unitAxisZ(const lws::Matrix4& m)
{
    lws::Vector3 z{m.m[8], m.m[9], m.m[10]};
    double length = std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z);
    if (!(length > 0))
        return {0, 0, 1};
    return {z.x / length, z.y / length, z.z / length};
}

// The GL's spot: the cone as its cut-off; a soft edge as an exponent that halves the light
// halfway into the edge (a hard edge without one).
void setSpot(GLenum id, const lws::Item& light, lws::Vector3 forward, double t)
{
    double cone = std::clamp(lws::evaluateEnvelope(light.light.coneAngle, t), 0.0, lws::kPi / 2);
    double edge = std::clamp(lws::evaluateEnvelope(light.light.edgeAngle, t), 0.0, cone);
    double exponent = 0.0;
    double halfway = std::cos(cone - edge / 2);
    if (edge > 0 && halfway < 1.0)
        exponent = std::min(kMostSpotExponent, std::log(0.5) / std::log(halfway));
    const GLfloat direction[4] = {static_cast<GLfloat>(forward.x), static_cast<GLfloat>(forward.y),
                                  static_cast<GLfloat>(forward.z), 0.0f};
    const GLfloat cutoff[4] = {static_cast<GLfloat>(cone * lws::kDegreesPerRadian), 0, 0, 0};
    const GLfloat sharpness[4] = {static_cast<GLfloat>(exponent), 0, 0, 0};
    glLightfv(id, GL_SPOT_DIRECTION, direction);
    glLightfv(id, GL_SPOT_CUTOFF, cutoff);
    glLightfv(id, GL_SPOT_EXPONENT, sharpness);
}

// A light of the scene into GL light id, in world coordinates under the view now set. Linear
// and area lights shine from their position, as point lights.
void setLight(GLenum id, const lws::Item& light, const lws::Matrix4& world, double t)
{
    const double intensity = lws::evaluateEnvelope(light.light.intensity, t);
    GLfloat colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int c = 0; c < 3; ++c)
        colour[c] = static_cast<GLfloat>(light.light.color[c] * intensity);
    glLightfv(id, GL_AMBIENT, kBlack);
    glLightfv(id, GL_DIFFUSE, colour);
    glLightfv(id, GL_SPECULAR, colour);
    const lws::Vector3 forward = unitAxisZ(world);
    const GLfloat straight[4] = {180.0f, 0, 0, 0};
    const GLfloat flat[4] = {0.0f, 0, 0, 0};
    if (light.light.type == lws::LightType::Distant) {
        // The GL's direction points toward the light.
        const GLfloat towards[4] = {static_cast<GLfloat>(-forward.x), static_cast<GLfloat>(-forward.y),
                                    static_cast<GLfloat>(-forward.z), 0.0f};
        glLightfv(id, GL_POSITION, towards);
    } else {
        const lws::Vector3 at = lws::worldPosition(light, world);
        const GLfloat position[4] = {static_cast<GLfloat>(at.x), static_cast<GLfloat>(at.y),
                                     static_cast<GLfloat>(at.z), 1.0f};
        glLightfv(id, GL_POSITION, position);
    }
    if (light.light.type == lws::LightType::Spot) {
        setSpot(id, light, forward, t);
        return;
    }
    glLightfv(id, GL_SPOT_CUTOFF, straight);
    glLightfv(id, GL_SPOT_EXPONENT, flat);
}

void setAmbient(const PlayedScene& played, double t)
{
    const lws::World& world = played.scene.world;
    const double intensity = lws::evaluateEnvelope(world.ambientIntensity, t);
    GLfloat ambient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int c = 0; c < 3; ++c)
        ambient[c] = static_cast<GLfloat>(world.ambientColor[c] * intensity);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

// The lights of every played scene in the order read, the first eight; the ambient light of
// the last scene that has lights.
void setLights(const SceneFileData& data, double seconds)
{
    int used = 0;
    for (const PlayedScene& played : data.scenes) {
        const double t = played.start + seconds;
        if (!played.lights.empty())
            setAmbient(played, t);
        for (int index : played.lights) {
            if (used >= lws::kMostShownLights)
                break;
            const GLenum id = GL_LIGHT0 + used++;
            setLight(id, played.scene.items[index], played.matrices[index], t);
            glEnable(id);
        }
    }
    for (; used < lws::kMostShownLights; ++used)
        glDisable(GL_LIGHT0 + used);
}

}  // namespace

void playLightWaveScenes(Scene& scene, double seconds)
{
    SceneFileData* data = scene.sceneFileData;
    if (!data)
        return;
    for (PlayedScene& played : data->scenes) {
        const double t = played.start + seconds;
        lws::worldMatrices(played.scene, t, played.matrices);
        placeItems(played, t);
    }
    if (scene.lightsFromScene)
        setLights(*data, seconds);
}

double lightwaveLensHeight(const Scene& scene, double seconds)
{
    const SceneFileData* data = scene.sceneFileData;
    if (!data || data->lensScene < 0)
        return 0.0;
    const PlayedScene& played = data->scenes[data->lensScene];
    return lws::lensHeight(played.scene.items[data->lensCamera], played.start + seconds) * lws::kDegreesPerRadian;
}

void releaseLightWaveScenes(Scene& scene)
{
    SceneFileData* data = scene.sceneFileData;
    if (!data)
        return;
    // The next Scene starts from the GL state a Scene is made with.
    if (data->clearColourSet)
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (data->normalizing)
        glDisable(GL_NORMALIZE);
    if (scene.lightsFromScene)
        for (int i = 1; i < lws::kMostShownLights; ++i)
            glDisable(GL_LIGHT0 + i);
    delete data;
    scene.sceneFileData = nullptr;
}
