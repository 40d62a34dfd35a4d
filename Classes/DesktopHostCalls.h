// The host methods of the desktop build, behind the same names the game calls on a phone
// ("com/norvik/Norvik": "c2d_savePhotoablum", "c2d_sharepic", both "(I)V"). The desktop host
// calls install() once at start.
#pragma once

#include <string>

class DesktopHostCalls {
public:
    // Registers both methods with rv::HostCalls.
    static void install();

    // Copies "screenShot.png" from the writable directory to
    // <pictures>/rivtan/rivtan-<number>-<YYYYMMDD-HHMMSS>[-k].png, never over an existing file;
    // logs where it went or why it could not.
    static void savePhotoAlbum(int number);
    // There is nothing to share with on a desktop: logs that and returns.
    static void sharePicture(int number);

    // The user's pictures folder: $XDG_PICTURES_DIR, else XDG_PICTURES_DIR of the user-dirs
    // file ($XDG_CONFIG_HOME or ~/.config, "user-dirs.dirs"), else ~/Pictures. Only absolute
    // folders count; "" when none can be found (no home folder).
    static std::string picturesFolder();
};
