// A game started afresh for one test: an empty save folder, a data folder of its own that the
// search paths point to, and none of the game singletons left over from another test (nor left
// behind for the next one).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameAudio.h"
#include "GameManager.h"
#include "SaveFolder.h"
#include "TempDir.h"
#include "engine/FileUtils.h"

class FreshGame {
public:
    FreshGame() : previousSearchPaths_(rv::FileUtils::getInstance()->getSearchPaths()) {
        rv::FileUtils::getInstance()->setSearchPaths({data_.path()});
    }
    ~FreshGame() {
        dropSingletons();
        rv::FileUtils::getInstance()->setSearchPaths(previousSearchPaths_);
    }
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;

    // Writes `content` to `name` (folders created) in the data folder.
    void writeData(const std::string& name, const std::string& content) const {
        std::filesystem::path path = data_.file(name);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }
    const SaveFolder& save() const { return save_; }

private:
    // GameManager points at the profile, so it has to go before SaveFolder drops the profile.
    static void dropSingletons() {
        GameManager::purge();
        GameAudio::purge();
    }
    struct DropFirst {
        DropFirst() { dropSingletons(); }
    } dropFirst_;
    SaveFolder save_;
    TempDir data_;
    std::vector<std::string> previousSearchPaths_;
};
