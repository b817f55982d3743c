// The show folder zofcam runs in: its configuration's <lightwave_surfaces> and <lightwave_scenes>, read with the
// show's own reader and file lookup, so that a preview draws the objects as the show will.
#include "tools/zofcam/zofcam.h"

#include "platform/platform.h"
#include "show/config.h"

#include <cstdio>

namespace zofcam {

ShowFolderSurfaces showFolderSurfaces()
{
    ShowFolderSurfaces folder;
    FILE* file = openFound(kConfigPath, "r");
    if (!file)
        return folder;
    ShowConfig config;
    if (readConfigStream(file, &config)) {
        folder.lightwaveSurfaces = config.lightwaveSurfaces;
        folder.lightwaveScenes = config.lightwaveScenes;
    } else {
        folder.warning = std::string(kConfigPath) +
                         " has no <Zelvanore_config_file> tag, so the show would not run this folder; the preview "
                         "draws the design's surfaces";
    }
    std::fclose(file);
    return folder;
}

}  // namespace zofcam
