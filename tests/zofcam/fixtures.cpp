// Fixtures of the zofcam tests.
#include "tests/zofcam/fixtures.h"

#include "tests/engine/testsupport.h"
#include "tools/lwowriter/lwowriter.h"

#include <cmath>
#include <cstdio>

// Turns plain C++ values into test input: box objects written to disk with their images, and scene
// text handed back as a string. The three scene builders run the same way, from the header through
// the objects, each with a resting motion, to the camera block; they differ in version number and
// in how a motion is spelled out. A scene holds the object paths as given, so the caller writes
// the objects and saves the text itself.
void writeColouredBoxes(const std::string& path, const std::vector<ColouredBox>& boxes, bool lwo3)
{
    lwo::Object object;
    lwo::Layer layer;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const ColouredBox& box = boxes[i];
        // Object path and box index both go into the image name: box 1 of a.lwo uses a.lwo-1.bmp,
        // so objects written side by side keep separate images.
        const std::string texture = path + "-" + std::to_string(i) + ".bmp";
        std::vector<std::uint8_t> texels;
        for (int p = 0; p < 16; ++p)
            texels.insert(texels.end(), {box.r, box.g, box.b});
        writeRgbBmp(texture, 4, 4, texels);
        const std::string name = "Box" + std::to_string(i);
        const uint32_t tag = lwo::tagIndex(object, name);
        lwo::Vec3 lo{float(box.min.x), float(box.min.y), float(box.min.z)};
        lwo::Vec3 hi{float(box.max.x), float(box.max.y), float(box.max.z)};
        lwo::addBox(layer, lo, hi, tag);
        // Clip and surface of a box share the number i + 1, so box 0 uses 1; change it in both
        // calls or the surface loses its image.
        object.clips.push_back(lwo::stillClip(int32_t(i + 1), texture));
        // Fits the image to the box: x from 2 to 6 gives centre 4 and size 4.
        lwo::Vec3 centre{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
        lwo::Vec3 size{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
        object.surfaces.push_back(lwo::imageMappedSurface(name, {1, 1, 1}, uint32_t(i + 1), 0, 2, centre, size));
    }
    object.layers.push_back(layer);
    lwo::writeFile(path, lwo3 ? lwo::writeLwo3(object) : lwo::writeLwo2(object));
}

namespace {

std::vector<FrameKey> frameKeys(const std::vector<LegacyKey>& keys)
{
    std::vector<FrameKey> frames;
    for (const LegacyKey& k : keys) {
        // A motion key takes nine values, so the six of a camera key are followed by a scale of 1
        // on each axis.
        std::vector<double> values(k.values, k.values + 6);
        values.insert(values.end(), {1, 1, 1});
        frames.push_back({values, double(k.frame), k.linear, k.tension, k.continuity, k.bias});
    }
    return frames;
}

std::vector<Channel> restingObjectChannels()
{
    std::vector<Channel> resting;
    // Channels 0 to 5 rest at 0 and 6 to 8, the scale, at 1; a scale of 0 would shrink the object
    // to nothing.
    for (int ch = 0; ch < 9; ++ch)
        resting.push_back({{{ch >= 6 ? 1.0 : 0.0, 0}}, 1, 1});
    return resting;
}

}  // namespace

std::string legacyScene(const std::vector<std::string>& objects, const std::vector<LegacyKey>& keys,
                        const std::string& header, const std::string& cameraLines, int endBehavior)
{
    std::string text = "LWSC\n1\n\n" + header + "\n";
    for (const std::string& object : objects)
        text += "LoadObject " + object + "\nObjectMotion (unnamed)\n" + frameKeysMotion({{{0, 0, 0, 0, 0, 0, 1, 1, 1}, 0}}) +
                "\n";
    // cameraLines goes in as it stands, so it has to bring its own line ends; endBehavior reaches
    // the camera's motion and not the objects'.
    text += "ShowCamera 1 2\n" + cameraLines + "CameraMotion (unnamed)\n" + frameKeysMotion(frameKeys(keys), endBehavior) +
            "ZoomFactor 3.2\n";
    return text;
}

std::string channelScene(const std::vector<std::string>& objects, const std::vector<Channel>& channels,
                         const std::string& header, const std::string& cameraLines)
{
    std::string text = "LWSC\n3\n\n" + header + "\n";
    int id = 0x10000000;
    for (const std::string& object : objects) {
        char item[16];
        // Ids count up in hex from 10000000, apart from the camera's 30000000; eight digits and
        // the terminator fit in item.
        std::snprintf(item, sizeof item, "%08X", id++);
        text += "LoadObjectLayer 1 " + std::string(item) + " " + object + "\nShowObject 6 3\nObjectMotion\n" +
                envelopesMotion(restingObjectChannels()) + "\n";
    }
    text += "AddCamera 30000000\nCameraName Camera\nShowCamera 1 -1 0.125490 0.878431 0.125490\n" + cameraLines +
            "CameraMotion\n" + envelopesMotion(channels) + "ZoomFactor 3.2\n";
    return text;
}

std::string perChannelScene(const std::vector<std::string>& objects, const std::vector<Channel>& channels,
                            const std::string& header, const std::string& cameraLines)
{
    std::string text = "LWSC\n2\n\n" + header + "\n";
    for (const std::string& object : objects)
        text += "LoadObject " + object + "\nObjectMotion (unnamed)\n" + perChannelMotion(restingObjectChannels()) + "\n";
    text += "ShowCamera 1 2\n" + cameraLines + "CameraMotion (unnamed)\n" + perChannelMotion(channels) + "ZoomFactor 3.2\n";
    return text;
}

std::vector<Channel> restingChannels(double x, double y, double z, double heading, double pitch, double bank)
{
    // The angle channels hold radians: a heading of 90 becomes about 1.5708.
    const double radians = 3.14159265358979323846 / 180.0;
    const double values[6] = {x, y, z, heading * radians, pitch * radians, bank * radians};
    std::vector<Channel> channels;
    for (double v : values)
        channels.push_back({{{v, 0}}, 1, 1});
    return channels;
}
