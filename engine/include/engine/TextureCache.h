// The pictures loaded from files, kept by the name they were asked for ("bg/scene_3.jpg") so
// that every sprite of one picture shares one texture. One cache for the process
// (getInstance); it is never destroyed, so no texture outlives its cache at exit. Scenes
// release their pictures explicitly when they go.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/Ref.h"
#include "engine/Texture2D.h"

namespace rv {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The picture `name` (PNG or JPG, found through the search paths), loaded on first use.
    // Null and one log line when it is missing or unreadable. The cache holds the texture.
    Texture2D* addImage(const std::string& name);
    // The texture cached under `key`, or null (without loading anything).
    Texture2D* getTextureForKey(const std::string& key) const;

    // Forgets the texture; sprites still showing it keep it alive until they let go.
    void removeTextureForKey(const std::string& key);
    // Forgets every texture that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

private:
    TextureCache() = default;

    std::unordered_map<std::string, Ptr<Texture2D>> textures_;
};

}  // namespace rv
