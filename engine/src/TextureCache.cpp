/*
 * Loads image files once and shares the resulting textures by name. addImage() returns the cached
 * texture or finds, decodes and stores a new one. The cache's reference keeps a texture alive
 * until one of the remove calls drops it.
 */
#include "engine/TextureCache.h"

#include <SDL_image.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace rv {

TextureCache* TextureCache::getInstance() {
    // Leaked on purpose: a cache destroyed at exit would free GPU copies after the renderer
    // that owns them is gone.
    static TextureCache* instance = new TextureCache();
    return instance;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    auto it = textures_.find(name);
    // The key is the name as asked for, not the full path, so two names for one file load it
    // twice.
    if (it != textures_.end()) return it->second.get();
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        log("Texture: cannot load %s: no such file", name.c_str());
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        log("Texture: cannot load %s: %s", name.c_str(), IMG_GetError());
        // Failures are not cached: the next call looks for the file again.
        return nullptr;
    }
    Ptr<Texture2D> texture = Texture2D::createWithSurface(surface, name);
    if (!texture) return nullptr;
    textures_[name] = texture;
    return texture.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

// A texture that others still hold lives on, but a later addImage() loads a second one.
void TextureCache::removeTextureForKey(const std::string& key) { textures_.erase(key); }

void TextureCache::removeUnusedTextures() {
    // A count of 1 means the cache's own reference is the last one.
    std::erase_if(textures_, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace rv
