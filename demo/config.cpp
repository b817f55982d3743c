// The example configuration file: the built-in values spelled out, windowed.
#include "makedemo.h"

namespace demo {

std::string configText()
{
    // Words before the opening tag and words that are not tags are skipped by the reader,
    // so the notes here and the key names after each module cost nothing.
    return "Zelvanore configuration. Paths are relative to the show directory.\n"
           "Put NONE in single quotes as a module to leave its function key silent.\n"
           "Set fullscreen to ON for a full-screen display.\n"
           "\n"
           "<Zelvanore_config_file>\n"
           "<main_module_file> 'Musics/main.xm'\n"
           "<module_file> 'Musics/mod1.xm'   F1\n"
           "<module_file> 'Musics/mod2.xm'   F2\n"
           "<module_file> 'Musics/mod3.xm'   F3\n"
           "<module_file> 'Musics/mod4.xm'   F4\n"
           "<module_file> 'Musics/mod5.xm'   F5\n"
           "<module_file> 'Musics/mod6.xm'   F6\n"
           "<module_file> 'Musics/main.xm'   F7\n"
           "<module_file> 'Musics/mod3.xm'   F8\n"
           "<module_file> 'Musics/mod4.xm'   F9\n"
           "<module_file> 'Musics/mod5.xm'   F10\n"
           "<module_file> 'Musics/mod1.xm'   F11\n"
           "<module_file> 'Musics/mod2.xm'   F12\n"
           "<ville_lwo_file> 'IMAGES/ville-zelvanore.lwo'\n"
           "<ville_zof_file> 'IMAGES/ville-zelvanore.zof'\n"
           "<interface_lwo_file1> 'IMAGES/telephone2.lwo'\n"
           "<interface_lwo_file2> 'IMAGES/telephone2.lwo'\n"
           "<interface_zof_file1> 'IMAGES/telephonemove1.zof'\n"
           "<interface_zof_file2> 'IMAGES/telephonemove2.zof'\n"
           "<fullscreen> OFF\n"
           "<end>\n";
}

}  // namespace demo
