/*
 * Keeps a map from key to hash that is read on construction, consulted and updated during a run,
 * and written back only by save. Each stored line is a hash in hexadecimal, a blank and the key.
 * The mutex guards the map between threads.
 */
#include "StampStore.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FileOut.h"

namespace rvc {

StampStore::StampStore(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first blank only, so a key may itself contain blanks.
        size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        try {
            stamps_[line.substr(space + 1)] = std::stoull(line.substr(0, space), nullptr, 16);
        } catch (const std::exception&) {
            // One unreadable hash also drops the entries read before it.
            stamps_.clear();
            return;
        }
    }
}

bool StampStore::isCurrent(const std::string& key, uint64_t hash, const std::vector<std::string>& outputs) const {
    {
        // The lock ends before the disk is asked, so slow file checks don't hold up other threads.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = stamps_.find(key);
        if (it == stamps_.end() || it->second != hash) return false;
    }
    for (const std::string& output : outputs)
        if (!std::filesystem::exists(output)) return false;
    return true;
}

void StampStore::record(const std::string& key, uint64_t hash) {
    std::lock_guard<std::mutex> lock(mutex_);
    stamps_[key] = hash;
}

void StampStore::save() const {
    std::ostringstream out;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [key, hash] : stamps_) {
        char buffer[20];
        std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
        out << buffer << ' ' << key << '\n';
    }
    writeFileAtomically(path_, out.str());
}

}  // namespace rvc
