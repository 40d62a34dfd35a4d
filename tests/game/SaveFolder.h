// A fresh, empty save folder for one test: the writable path points into it, and the store and
// profile singletons start over (and are dropped again afterwards), so no test sees another's
// saves.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "OstUserDefault.h"
#include "PlayerInfo.h"
#include "RC4Base64.h"
#include "RivtanSettings.h"
#include "TempDir.h"
#include "engine/FileUtils.h"

class SaveFolder {
public:
    SaveFolder() : previous_(rv::FileUtils::getInstance()->getWritablePath()) {
        restart();
        rv::FileUtils::getInstance()->setWritablePath(dir_.path());
    }
    ~SaveFolder() {
        restart();
        rv::FileUtils::getInstance()->setWritablePath(previous_);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    // What a restarted game sees: nothing of the store or the profile left in memory.
    static void restart() {
        PlayerInfo::purge();
        OstUserDefault::purge();
    }

    std::string path(const std::string& name) const { return dir_.file(name); }
    // The member names of a JSON object, in their order.
    static std::vector<std::string> memberNames(const nlohmann::ordered_json& object) {
        std::vector<std::string> names;
        for (const auto& item : object.items()) names.push_back(item.key());
        return names;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& name, const std::string& data) const {
        std::ofstream(path(name), std::ios::binary | std::ios::trunc) << data;
    }
    // The plain copy of the default category as JSON.
    nlohmann::ordered_json backup() const {
        return nlohmann::ordered_json::parse(read("OUD_Default.bin.bac"));
    }
    // The main file deciphered with the build's store key ("<null>" when it does not decipher).
    std::string deciphered() const {
        std::string data = read("OUD_Default.bin");
        std::unique_ptr<char, decltype(&std::free)> plain(
            rc4_base64_decryptLength(RIVTAN_STORE_KEY, data.data(), data.size()), &std::free);
        return plain ? plain.get() : "<null>";
    }
    // Writes `json` as the main file, enciphered as the store writes it.
    void writeMain(const std::string& json) const {
        std::unique_ptr<char, decltype(&std::free)> text(rc4_base64_encrypt(RIVTAN_STORE_KEY, json.c_str()),
                                                         &std::free);
        write("OUD_Default.bin", text.get());
    }

private:
    TempDir dir_;
    std::string previous_;
};
