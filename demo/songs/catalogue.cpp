// The disk's track list: which plan becomes which module file.
#include "demo/makedemo.h"
#include "demo/songs/plans.h"

namespace demo {

namespace {

// Fixes the order of the songs for everything here: summaries, bytes by index and files all follow
// it, so one position means the same song in each. A plan goes through composeSong and then
// xmEncode to become a module.
std::vector<SongPlan> allPlans()
{
    return {skylinePlan(), neonRainPlan(), circuitBloomPlan(), midnightTramPlan(),
            velvetHoursPlan(), pixelCarnivalPlan(), lastTrainPlan()};
}

}  // namespace

std::vector<SongSummary> songSummaries()
{
    std::vector<SongSummary> out;
    for (const SongPlan& plan : allPlans())
        out.push_back(plan.summary);
    return out;
}

// The index must lie within the list, 0 to 6; it is not checked.
std::vector<uint8_t> songBytes(int index)
{
    return xmEncode(composeSong(allPlans()[size_t(index)]));
}

void addSongFiles(ShowFiles& files)
{
    const std::vector<SongPlan> plans = allPlans();
    for (const SongPlan& plan : plans)
        files.push_back({plan.summary.file, xmEncode(composeSong(plan))});
}

}  // namespace demo
