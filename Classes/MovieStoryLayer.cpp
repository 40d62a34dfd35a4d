#include "MovieStoryLayer.h"

#include <cstdio>

#include "GameAudio.h"
#include "OstClass.h"
#include "engine/AnimationLoader.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"

rv::Ptr<MovieStoryLayer> MovieStoryLayer::createLayer(int movieID) {
    rv::Ptr<MovieStoryLayer> layer(new MovieStoryLayer());
    if (!layer->initLayer(movieID)) return nullptr;
    return layer;
}

bool MovieStoryLayer::initLayer(int movieID) {
    if (!ParentLayer::init()) return false;
    char file[64];
    std::snprintf(file, sizeof file, "animate_%d_ipad.csb", movieID);
    rv::AnimationLoader::Loaded movie = rv::AnimationLoader::load(file);
    if (!movie.node || !movie.timeline) {
        // Without a last frame the level would wait for ever. Not at once: the level driver is
        // still starting this section and counts it only after this returns.
        rv::log("MovieStoryLayer: %s cannot be played; the section ends", file);
        scheduleOnce([this](float) { endSection(); }, 0, "endSection");
        return true;
    }
    movie.node->setPosition(0, 0);
    addChild(movie.node);
    movie.node->runAction(movie.timeline);
    movie.timeline->gotoFrameAndPlay(0, false);
    movie.timeline->setFrameEventCallback(
        [this](int frame, const std::string& text) { onFrameEvent(frame, text); });
    rv::log(">>>>>>>%d", movie.timeline->getDuration());
    movie.timeline->setLastFrameCallback([this] { endSection(); });
    return true;
}

void MovieStoryLayer::onFrameEvent(int frame, const std::string& text) {
    rv::log("index of frame = %d, %s", frame, text.c_str());
    const rv::VariantList parts = OstClass::splitToValueVector(text, "_");
    if (parts.size() < 2) return;
    const std::string kind = parts[0].asString();
    if (kind == "effect")
        gameAudio->playEffect(parts[1].asInt());
    else if (kind == "music")
        gameAudio->playMusic(parts[1].asInt());
}

void MovieStoryLayer::endSection() {
    // The level driver starts the next section inside the broadcast and may drop this layer.
    rv::Ptr<MovieStoryLayer> self(this);
    rv::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("passSection");
    if (getParent()) removeFromParent();
}
