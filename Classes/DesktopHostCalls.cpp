/*
 * Saves the game's screenshot into the user's pictures folder and answers a share request with a
 * log line. install() binds the two static methods to the host-call names the game uses.
 * savePhotoAlbum() reads the whole picture into memory, lets picturesFolder() choose the place,
 * and tries one file name after another until writeNewFile() creates one. The methods return
 * nothing, so success and failure show only in the log.
 */
#include "DesktopHostCalls.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "Norvik_android.h"
#include "engine/FileUtils.h"
#include "engine/HostCalls.h"
#include "engine/Log.h"

namespace {

constexpr const char* kPictureFile = "screenShot.png";
// Enough for one save a second from several windows; past that something else is wrong.
constexpr int kNameAttempts = 100;

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && isAbsolute(home)) return home;
    // Without a usable HOME the account database supplies the folder. A relative path from either
    // source counts as none.
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir && isAbsolute(user->pw_dir) ? user->pw_dir : "";
}

// XDG_PICTURES_DIR="$HOME/Pictures" as xdg-user-dirs writes it; "" when the file has none.
std::string userDirsPictures(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored in favour of .config in the home folder; with no home
    // folder either, there is no file to look in.
    std::string folder = config && isAbsolute(config) ? config : home.empty() ? "" : home + "/.config";
    if (folder.empty()) return "";
    std::ifstream in(folder + "/user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=";
    std::string line;
    while (std::getline(in, line)) {
        // The key must stand at the very start of the line, so a line commented out with "#" does
        // not match. The first match decides, even if its value turns out to be unusable.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Only a leading $HOME is expanded: its five characters are replaced by the home folder,
        // so "$HOME/Pictures" becomes the home folder followed by "/Pictures". With no home folder
        // the value becomes empty and fails the check below.
        if (value.rfind("$HOME", 0) == 0) value = home.empty() ? "" : home + value.substr(5);
        return isAbsolute(value) ? value : "";
    }
    return "";
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Creates `path` holding `data`; fails with EEXIST rather than touching an existing file, and
// leaves no partial file behind.
bool writeNewFile(const std::string& path, const std::string& data, int& error) {
    // O_EXCL makes the check for an existing file and the creation one step, so two processes
    // saving at the same moment cannot both get the same name.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
        return false;
    }
    size_t written = 0;
    while (written < data.size()) {
        // write() may take only part of the data, so the loop continues from what was accepted; a
        // call interrupted by a signal is repeated.
        ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // errno is copied first because close() and unlink() may overwrite it.
            error = errno;
            close(fd);
            unlink(path.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only on close, so the file counts as saved only
    // after this succeeds.
    if (close(fd) != 0) {
        error = errno;
        unlink(path.c_str());
        return false;
    }
    return true;
}

void saveFailed(int number, const std::string& why) {
    rv::log("DesktopHost: cannot save picture %d: %s", number, why.c_str());
}

}  // namespace

void DesktopHostCalls::install() {
    rv::HostCalls::registerStaticMethod(Norvik_android::HOST_CLASS, "c2d_savePhotoablum",
                                        rv::HostCalls::INT_VOID_SIGNATURE, savePhotoAlbum);
    rv::HostCalls::registerStaticMethod(Norvik_android::HOST_CLASS, "c2d_sharepic",
                                        rv::HostCalls::INT_VOID_SIGNATURE, sharePicture);
}

std::string DesktopHostCalls::picturesFolder() {
    const char* configured = std::getenv("XDG_PICTURES_DIR");
    if (configured && isAbsolute(configured)) return configured;
    std::string home = homeFolder();
    std::string fromUserDirs = userDirsPictures(home);
    if (!fromUserDirs.empty()) return fromUserDirs;
    return home.empty() ? "" : home + "/Pictures";
}

void DesktopHostCalls::savePhotoAlbum(int number) {
    const std::string source = rv::FileUtils::getInstance()->getWritablePath() + kPictureFile;
    std::string data;
    if (!rv::FileUtils::getInstance()->getDataFromFile(source, data) || data.empty()) {
        saveFailed(number, "no picture at " + source);
        return;
    }
    const std::string pictures = picturesFolder();
    if (pictures.empty()) {
        saveFailed(number, "no pictures folder (no home folder found)");
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(pictures) / "rivtan";
    std::error_code created;
    // With the error_code overload a failure is reported here instead of thrown, and a folder that
    // already exists is not an error.
    std::filesystem::create_directories(folder, created);
    if (created) {
        saveFailed(number, "cannot create " + folder.string() + ": " + created.message());
        return;
    }
    // The time is taken once, so all attempts share one stem. For picture 7 the names are
    // rivtan-7-<stamp>.png, then rivtan-7-<stamp>-2.png, up to -100.
    const std::string stem = "rivtan-" + std::to_string(number) + "-" + timeStamp();
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt) {
        std::string name = stem + (attempt == 1 ? "" : "-" + std::to_string(attempt)) + ".png";
        std::string target = (folder / name).string();
        int error = 0;
        if (writeNewFile(target, data, error)) {
            rv::log("DesktopHost: saved picture %d to %s", number, target.c_str());
            return;
        }
        // Only a taken name is worth another attempt; a full disk or a missing permission would
        // fail under the next name too.
        if (error != EEXIST) {
            saveFailed(number, "cannot write " + target + ": " + std::strerror(error));
            return;
        }
    }
    saveFailed(number, "too many pictures named " + stem + " in " + folder.string());
}

void DesktopHostCalls::sharePicture(int number) {
    rv::log("DesktopHost: sharing is not available on this platform (picture %d not shared)", number);
}
