// What the script of keys will do to the recording, said before the frames concerned are
// recorded: keys that come after its length, and keys that are never pressed because an
// earlier one ends the show in phase 1 or 2, where any key does.
#include "record/record.h"

#include <cstdio>

namespace {

std::string secondsText(long frames)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(frames) / kRecordFrameRate);
    return text;
}

// "a, b" of the items of keys[from, to).
std::string itemList(const std::vector<ScriptedKey>& keys, size_t from, size_t to)
{
    std::string list;
    for (size_t i = from; i < to; ++i)
        list += (list.empty() ? "" : ", ") + keys[i].text;
    return list;
}

// The first key at or after from whose frame lies at or beyond limit.
size_t firstKeyFrom(const std::vector<ScriptedKey>& keys, size_t from, long limit)
{
    while (from < keys.size() && keys[from].frame < limit)
        ++from;
    return from;
}

}  // namespace

void announceKeysAfterLength(Recording* recording)
{
    const RecordOptions& options = recording->options;
    recording->expectedFrames = options.frameLimit;
    if (options.frameLimit <= 0)
        return;
    const size_t late = firstKeyFrom(options.keys, 0, options.frameLimit);
    if (late < options.keys.size())
        sayOnStderr(recording, "never pressed, after --seconds " + secondsText(options.frameLimit) + ": " +
                                   itemList(options.keys, late, options.keys.size()));
}

void announceShowEnd(Recording* recording, ShowPhase phase, long phaseFrames)
{
    const std::vector<ScriptedKey>& keys = recording->options.keys;
    const size_t next = recording->nextScripted;
    const long phaseStart = recording->framesShown;
    if (recording->endingKeyFound || phase == kTextPhase || next >= keys.size() ||
        keys[next].frame >= phaseStart + phaseFrames)
        return;
    const long pressedAt = keys[next].frame > phaseStart ? keys[next].frame : phaseStart;
    if (pressedAt >= recording->frameLimit)
        return;
    // The frame of the key, then one frame of each phase still to come.
    const long showEnd = pressedAt + 1 + (phase == kCityPhase ? 2 : 1);
    recording->endingKeyFound = true;
    const size_t silencedEnd = firstKeyFrom(keys, next + 1, recording->frameLimit);
    std::string text = keys[next].text + " ends the show in phase " + std::to_string(int(phase)) +
                       ", where any key does";
    if (silencedEnd > next + 1)
        text += "; never pressed: " + itemList(keys, next + 1, silencedEnd);
    sayOnStderr(recording, text);
    const long limit = recording->options.frameLimit;
    if (limit > 0 && showEnd < limit)
        sayOnStderr(recording, "the recording will end at " + secondsText(showEnd) + " s, before --seconds " +
                                   secondsText(limit));
    recording->expectedFrames = limit > 0 && limit < showEnd ? limit : showEnd;
}
