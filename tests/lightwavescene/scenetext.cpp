// Scene-file text built in code for the tests.
#include "tests/lightwavescene/scenetext.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Turns channels and keys into motion text in three layouts and hands a finished text to the
// reader. The three motion writers pass their real numbers through sceneNumber, while counts,
// codes and behaviours go through std::to_string. The functions share no state, so they can be
// called in any order.
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr int kPerChannelTcb = 2;

bool isAngle(std::size_t channel)
{
    return channel >= 3 && channel <= 5;
}

}  // namespace

std::string sceneNumber(double v)
{
    // The longest result, such as -1.23456789e-308, takes 16 characters, so 40 leave ample room.
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::string envelopeText(const Channel& channel)
{
    std::string text = "{ Envelope\n  " + std::to_string(channel.keys.size()) + "\n";
    for (const ChannelKey& k : channel.keys) {
        // Values go out unconverted, so angles must already be in the unit the layout expects.
        text += "  Key " + sceneNumber(k.value) + " " + sceneNumber(k.time) + " " + std::to_string(k.shape);
        for (double p : k.params)
            text += " " + sceneNumber(p);
        text += "\n";
    }
    text += "  Behaviors " + std::to_string(channel.pre) + " " + std::to_string(channel.post) + "\n}\n";
    return text;
}

std::string envelopesMotion(const std::vector<Channel>& channels)
{
    std::string text = "NumChannels " + std::to_string(channels.size()) + "\n";
    for (std::size_t ch = 0; ch < channels.size(); ++ch)
        text += "Channel " + std::to_string(ch) + "\n" + envelopeText(channels[ch]);
    return text;
}

std::string perChannelMotion(const std::vector<Channel>& channels)
{
    std::string text = "  " + std::to_string(channels.size()) + "\n";
    // Behaviours are gathered during the channel loop because their single line follows the last
    // channel's keys.
    std::string behaviors = "Pre/PostBehavior";
    for (std::size_t ch = 0; ch < channels.size(); ++ch) {
        const Channel& channel = channels[ch];
        const double unit = isAngle(ch) ? kDegreesPerRadian : 1.0;
        text += "  " + std::to_string(channel.keys.size()) + "\n";
        // Only shape 0 is recoded, to 2; other shapes pass unchanged, and params[3] to params[5]
        // are dropped. In channel 3 a value of pi/2 is written as 90.
        for (const ChannelKey& k : channel.keys)
            text += "  " + sceneNumber(k.value * unit) + " " + sceneNumber(k.time) + " " +
                    std::to_string(k.shape == 0 ? kPerChannelTcb : k.shape) + " " + sceneNumber(k.params[0]) + " " +
                    sceneNumber(k.params[1]) + " " + sceneNumber(k.params[2]) + "\n";
        behaviors += " " + std::to_string(channel.pre) + " " + std::to_string(channel.post);
    }
    return text + behaviors + "\n";
}

std::string frameKeysMotion(const std::vector<FrameKey>& keys, int endBehavior)
{
    // The first key sets the count for the whole block, so later keys need as many values. Without
    // keys it is 9.
    std::size_t channels = keys.empty() ? 9 : keys[0].values.size();
    std::string text = "  " + std::to_string(channels) + "\n  " + std::to_string(keys.size()) + "\n";
    for (const FrameKey& k : keys) {
        text += " ";
        for (double v : k.values)
            text += " " + sceneNumber(v);
        text += "\n  " + sceneNumber(k.frame) + " " + std::to_string(k.linear) + " " + sceneNumber(k.tension) + " " +
                sceneNumber(k.continuity) + " " + sceneNumber(k.bias) + "\n";
    }
    return text + "EndBehavior " + std::to_string(endBehavior) + "\n";
}

lws::LightWaveScene readScene(const std::string& text)
{
    lws::LightWaveScene scene;
    std::string error;
    // EXPECT_TRUE records a failure without stopping, so the caller still gets a scene back.
    EXPECT_TRUE(lws::readLightWaveScene(text, scene, error)) << error;
    return scene;
}
