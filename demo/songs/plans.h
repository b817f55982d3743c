// The plans of the seven modules, one per file.
#pragma once

#include "composer.h"

namespace demo {

SongPlan skylinePlan();        // main.xm
SongPlan neonRainPlan();       // mod1.xm
SongPlan circuitBloomPlan();   // mod2.xm
SongPlan midnightTramPlan();   // mod3.xm
SongPlan velvetHoursPlan();    // mod4.xm
SongPlan pixelCarnivalPlan();  // mod5.xm
SongPlan lastTrainPlan();      // mod6.xm

}  // namespace demo
