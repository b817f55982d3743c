// libFuzzer target for the LightWave scene library: the text is read, the record's links are
// checked (every parent and target an item, each item once in the order and after them), every
// item's matrix, pose, dissolve and light, and the ambient light, are evaluated across and
// beyond the scene's time span with the cameras' lenses, and the show's staging (the lights it
// sets, the camera it views through, what it names as not drawn) is made and checked.
#include "lightwavescene/lightwavescene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSamples = 16;

void expect(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkOrder(const lws::LightWaveScene& scene)
{
    const int count = static_cast<int>(scene.items.size());
    expect(static_cast<int>(scene.order.size()) == count);
    std::vector<int> position(count, -1);
    for (int k = 0; k < count; ++k) {
        int item = scene.order[k];
        expect(item >= 0 && item < count && position[item] < 0);
        position[item] = k;
    }
    for (int i = 0; i < count; ++i) {
        for (int link : {scene.items[i].parent, scene.items[i].target}) {
            expect(link >= -1 && link < count);
            expect(link < 0 || position[link] < position[i]);
        }
    }
}

volatile double sink;

void evaluateAt(const lws::LightWaveScene& scene, double t, std::vector<lws::Matrix4>& world)
{
    lws::worldMatrices(scene, t, world);
    double sum = lws::evaluateEnvelope(scene.world.ambientIntensity, t);
    for (std::size_t i = 0; i < scene.items.size(); ++i) {
        const lws::Item& item = scene.items[i];
        lws::Vector3 p = lws::worldPosition(item, world[i]);
        lws::Angles a = lws::rotationAngles(world[i], {1, 2, 3});
        sum += p.x + p.y + p.z + a.heading + a.pitch + a.bank + lws::evaluateEnvelope(item.dissolve, t) +
               lws::evaluateEnvelope(item.light.intensity, t) + lws::evaluateEnvelope(item.light.coneAngle, t) +
               lws::evaluateEnvelope(item.light.edgeAngle, t);
        // A lens is a view less than half a turn high, or none.
        const double lens = lws::lensHeight(item, t);
        expect(lens >= 0 && lens < lws::kPi);
    }
    sink = sum;
}

// At most kMostShownLights lights, each a light of the scene, in file order.
void checkStaging(const lws::LightWaveScene& scene, double t)
{
    std::vector<int> shown = lws::shownLights(scene, t);
    expect(shown.size() <= static_cast<std::size_t>(lws::kMostShownLights));
    for (std::size_t k = 0; k < shown.size(); ++k) {
        expect(shown[k] >= 0 && shown[k] < static_cast<int>(scene.items.size()));
        expect(scene.items[shown[k]].kind == lws::ItemKind::Light);
        expect(k == 0 || shown[k - 1] < shown[k]);
    }
    for (const std::string& note : lws::stagingNotes(scene, shown))
        expect(!note.empty());
    const int camera = lws::renderedCamera(scene);
    expect(camera < 0 || scene.items[camera].kind == lws::ItemKind::Camera);
    for (const std::string& note : lws::cameraNotes(scene, t, kSamples, 30))
        expect(!note.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    lws::LightWaveScene scene;
    std::string error;
    if (!lws::readLightWaveScene(text, scene, error))
        return 0;
    checkOrder(scene);
    double start, end;
    lws::sceneTimeSpan(scene, start, end);
    checkStaging(scene, start);
    std::vector<lws::Matrix4> world;
    for (int i = -2; i < kSamples + 2; ++i)
        evaluateAt(scene, start + (end - start) * i / kSamples, world);
    if (!scene.items.empty()) {
        std::vector<bool> chain = lws::itemChain(scene, static_cast<int>(scene.items.size()) - 1);
        lws::worldMatrices(scene, end, world, &chain);
    }
    return 0;
}
