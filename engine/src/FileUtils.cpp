/*
 * Resolves file names against an ordered list of search directories, reads whole files and
 * replaces files in one step. Reading goes through fullPathForFilename, which yields the path of
 * an existing regular file or an empty string. Writing takes its path as given and does not
 * consult the search list.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/Log.h"

namespace rv {

namespace {

// An empty path stays empty; adding a slash would turn it into the filesystem root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& path : paths) addSearchPath(path);
}

// Directories are searched in the order they were added, so an earlier one hides files of the same
// name in later ones.
void FileUtils::addSearchPath(const std::string& path) { searchPaths_.push_back(withSlash(path)); }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    // Absolute names bypass the search list but must still name a regular file.
    if (name.front() == '/') return isRegularFile(name) ? name : "";
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::getDataFromFile(const std::string& name, std::string& out) const {
    out.clear();
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("File: cannot find %s", name.c_str());
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        log("File: cannot open %s", path.c_str());
        return false;
    }
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, count);
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart.
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) {
        log("File: read error in %s", path.c_str());
        out.clear();
    }
    return ok;
}

// An empty result can mean an empty file or a failed read; callers that need the difference use
// getDataFromFile.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string data;
    getDataFromFile(name, data);
    return data;
}

// Creates the directory on each call if needed. A failure to do so is not reported, and the path
// is returned regardless.
std::string FileUtils::getWritablePath() const {
    if (!writablePath_.empty()) {
        std::error_code error;
        std::filesystem::create_directories(writablePath_, error);
    }
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) { writablePath_ = withSlash(path); }

// The data goes to a temporary file in the same directory, which is then renamed over the target,
// so a reader sees either the old contents or the complete new ones.
bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data) {
    std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        log("File: cannot write %s: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    size_t written = 0;
    while (written < data.size()) {
        // A write may accept only part of the data: if 6 of 10 bytes go through, the next pass
        // starts at offset 6 with 4 left.
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // Synced before the rename, or a crash could leave the final name pointing at data that never
    // reached the disk.
    bool ok = written == data.size() && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when ok is
    // already false.
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        log("File: cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable: sync the directory that holds the file.
    std::string dir = std::filesystem::path(path).parent_path().string();
    int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace rv
