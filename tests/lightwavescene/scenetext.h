// Scene-file text built in code for the tests: numbers as files write them, and the motion and
// envelope blocks of the 5.x, 5.6 and 6.x layouts; and the scene read from such a text.
#pragma once

#include "lightwavescene/lightwavescene.h"

#include <string>
#include <vector>

// One key of an envelope: value, time (seconds), shape and p1..p6 as a 6.x file writes them.
struct ChannelKey {
    double value;
    double time;
    int shape = 0;
    double params[6] = {0, 0, 0, 0, 0, 0};
};
struct Channel {
    std::vector<ChannelKey> keys;
    int pre = 1;
    int post = 1;
};

// A number to nine significant digits.
std::string sceneNumber(double v);

// An envelope block "{ Envelope ... }" of these keys and behaviours.
std::string envelopeText(const Channel& channel);

// The lines after a 6.x motion keyword: "NumChannels n" and "Channel i" with its envelope.
std::string envelopesMotion(const std::vector<Channel>& channels);

// The lines after a 5.6 motion keyword's line: the channel count, per channel its key count
// and lines "value time code tension continuity bias", then "Pre/PostBehavior". The channels are
// those of a 6.x file: angles (channels 3 to 5) are written in degrees, as 5.6 holds them, and
// TCB keys with 5.6's code 2.
std::string perChannelMotion(const std::vector<Channel>& channels);

// A 5.x key: the channel values (degrees for angles), the frame and the spline values.
struct FrameKey {
    std::vector<double> values;
    double frame;
    int linear = 0;
    double tension = 0, continuity = 0, bias = 0;
};

// The lines after a 5.x motion keyword's line: channel count, key count, each key's value line
// and spline line, then "EndBehavior".
std::string frameKeysMotion(const std::vector<FrameKey>& keys, int endBehavior = 1);

// The scene of a text that must read (a test failure where it does not).
lws::LightWaveScene readScene(const std::string& text);
