// Remembers, per generated output, the hash of everything it was made from (the tool's
// build and the recipe's inputs), so that a second run skips what is up to date.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace rvc {

class StampStore {
public:
    // Loads `path` if it exists; a damaged file counts as empty (everything is remade).
    explicit StampStore(std::string path);

    // True when `key` was last made from `hash` and every one of `outputs` still exists.
    bool isCurrent(const std::string& key, uint64_t hash, const std::vector<std::string>& outputs) const;
    void record(const std::string& key, uint64_t hash);
    // Writes the stamps back; throws ContentError on failure.
    void save() const;

private:
    std::string path_;
    mutable std::mutex mutex_;
    std::map<std::string, uint64_t> stamps_;
};

}  // namespace rvc
