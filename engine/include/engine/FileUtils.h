// Where the game's files are: search paths rooted at the data directory for reading, one
// writable directory (always ending with '/') for the save store and captures.
#pragma once

#include <string>
#include <vector>

namespace rv {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Directories searched in order for relative names; each ends with '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of the first existing match of `name` in the search paths, `name` itself
    // when it is absolute and exists, or "" when no file of that name exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole-file reads through the search paths; empty (and one log line) when unreadable.
    std::string getStringFromFile(const std::string& name) const;
    bool getDataFromFile(const std::string& name, std::string& out) const;

    // The writable directory, created on first use; ends with '/'.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Replaces `path` (a full path) with `data` crash-safely: a temporary file beside it is
    // written, flushed to disk and renamed over the old one.
    static bool writeFileAtomically(const std::string& path, const std::string& data);

private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace rv
