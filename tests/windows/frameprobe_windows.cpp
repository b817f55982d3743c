// The frame probe of the Windows show, linked into zelvanore-probe.exe for the tests under
// wine. Like the Linux probe it counts the frames and saves those asked for as PPM images:
//   ZELVA_PROBE_LOG      file that receives one "frame" line per frame
//   ZELVA_PROBE_CAPTURE  comma-separated frame numbers to save (the first frame is 1)
//   ZELVA_PROBE_DIR      folder of the saved frames, frame-N.ppm
// Frames are read from the back buffer before the swap (wine cannot read the front buffer).
#include "platform/platform.h"
#include "platform/testhooks.h"

#include <GL/gl.h>

#include "tests/e2e/framecapture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void recordFrame(long frame)
{
    const char* path = std::getenv("ZELVA_PROBE_LOG");
    if (!path)
        return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%ld\n", frame);
        std::fclose(file);
    }
}

void probeFrame(long frame)
{
    if (framecapture::captureWanted(frame))
        framecapture::saveFrame(frame);
    recordFrame(frame);
}

const bool probeInstalled = (frameSwapHook = probeFrame, true);

}  // namespace
