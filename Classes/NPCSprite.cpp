/*
 * Builds a story character from two layers: this sprite carries the body picture, and a child
 * sprite carries the expression laid over it. Initialisation registers the expression sheet, looks
 * up where the face sits, loads the body and then adds the face. Later expression changes swap,
 * add or remove that child, and both they and mirroring place it through faceX. The destructor
 * gives back what initialisation took, rebuilding the file names from the character number.
 */
#include "NPCSprite.h"

#include <string>

#include "GameManager.h"
#include "OstClass.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

std::string sheetFile(int id) { return "npcEmote/npcEmote_" + std::to_string(id) + ".plist"; }
std::string sheetTexture(int id) { return "npcEmote/npcEmote_" + std::to_string(id) + ".png"; }
std::string bodyFile(int id) { return "npcEmote/npc_" + std::to_string(id) + ".png"; }
// Character 4 with expression 2 gives "emote_4_2.png".
std::string faceFrame(int id, int emote) {
    return "emote_" + std::to_string(id) + "_" + std::to_string(emote) + ".png";
}

}  // namespace

const rv::VariantList NPCSprite::emoteCharacters = {4,   5,   6,   9,   11,  12,  15, 18,
                                                    101, 102, 103, 201, 202, 301, 302};

// On failure the half-built sprite is dropped here, and its destructor still gives back a sheet
// already registered.
rv::Ptr<NPCSprite> NPCSprite::newWithIDAgeEmoteNictation(int id, int emote, bool nictation) {
    rv::Ptr<NPCSprite> sprite(new NPCSprite());
    if (!sprite->initWithIDAgeEmoteNictation(id, emote, nictation)) return nullptr;
    return sprite;
}

bool NPCSprite::initWithIDAgeEmoteNictation(int id, int newEmote, bool /*nictation*/) {
    const bool hasSheet = OstClass::containsValueVector(emoteCharacters, id);
    // Forcing 0 here keeps the getters and the face code from working with an expression that has
    // no frame.
    if (!hasSheet) newEmote = 0;
    defaultEmote = newEmote;
    NPCID = id;
    emote = newEmote;
    faceSprite = nullptr;
    // Two characters of one number may stand at once (an "in" that replaces a character with
    // itself makes the new one before the old one goes): the frame cache counts the sheet's
    // users, so the first to go does not take the other's expressions.
    if (hasSheet) {
        rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheetFile(id));
        holdsSheet = true;
    }

    const std::string key = std::to_string(id);
    // The position is stored as text under the decimal number; without an entry the face is
    // centred on the body's lower-left corner.
    faceOffset = OstClass::isContainsKeyforMap(gameManager->emotePositionMap, key)
                     ? OstClass::stringToPointFunc(gameManager->emotePositionMap.at(key).asString())
                     : rv::Vec2::ZERO;

    if (!initWithFile(bodyFile(id))) return false;
    if (emote != 0) {
        // A missing frame does not fail initialisation: the body stands without a face picture,
        // while emote keeps the requested number.
        faceSprite = rv::Sprite::createWithSpriteFrameName(faceFrame(id, emote));
        if (faceSprite) {
            faceSprite->setPosition(faceOffset);
            addChild(faceSprite, 1);
        }
    }
    // Without cascading, fading the body out would leave the face fully visible on top of it.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

NPCSprite::~NPCSprite() {
    rv::log("~NPCSprite");
    if (holdsSheet) {
        rv::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheetFile(NPCID));
        rv::TextureCache::getInstance()->removeTextureForKey(sheetTexture(NPCID));
    }
    if (NPCID != 0) rv::TextureCache::getInstance()->removeTextureForKey(bodyFile(NPCID));
}

int NPCSprite::getNPCID() const { return NPCID; }
// Only the number changes, not the pictures already loaded; setEmoteAnimation and the destructor
// build their file names from it.
void NPCSprite::setNPCID(int id) { NPCID = id; }
int NPCSprite::getemote() const { return emote; }
// Records the number without touching the picture; setEmoteAnimation changes both.
void NPCSprite::setemote(int newEmote) { emote = newEmote; }
int NPCSprite::getDefaultEmote() const { return defaultEmote; }
void NPCSprite::setDefaultEmote(int newEmote) { defaultEmote = newEmote; }

// With a body 600 wide and an offset of 250, the face sits at 250 normally and at 350 when
// mirrored.
float NPCSprite::faceX() const {
    // The face is a child of the body, so it is placed in the body's own (unscaled) points:
    // the bounding box would count a speaker's 1.02 scale and push the face off its place.
    return isFlippedX() ? getContentSize().width - faceOffset.x : faceOffset.x;
}

void NPCSprite::setFlippedX(bool flipped) {
    if (flipped == isFlippedX()) return;
    // The body must be flipped first, because faceX reads its mirrored state.
    rv::Sprite::setFlippedX(flipped);
    if (!faceSprite) return;
    faceSprite->setFlippedX(flipped);
    faceSprite->setPositionX(faceX());
}

void NPCSprite::setEmoteAnimation(int newEmote) {
    if (!OstClass::containsValueVector(emoteCharacters, NPCID)) newEmote = 0;
    emote = newEmote;
    if (faceSprite) {
        if (newEmote != 0) {
            // Only the frame is replaced, so the face keeps its position and mirroring.
            faceSprite->setSpriteFrame(faceFrame(NPCID, newEmote));
        } else {
            faceSprite->removeFromParent();
            faceSprite = nullptr;
        }
    } else if (newEmote != 0) {
        faceSprite = rv::Sprite::createWithSpriteFrameName(faceFrame(NPCID, newEmote));
        if (faceSprite) {
            // A face added later must take over the body's current mirroring, as setFlippedX acts
            // only on a face that exists at that moment.
            faceSprite->setFlippedX(isFlippedX());
            faceSprite->setPosition(faceX(), faceOffset.y);
            addChild(faceSprite, 1);
        }
    }
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

void NPCSprite::restoreDefaultEmote() { setEmoteAnimation(getDefaultEmote()); }

void NPCSprite::reloadingWithClothID(int /*clothID*/) {}
void NPCSprite::updateEmoteAnimation() {}
void NPCSprite::dressUp() { rv::log("换装"); }
void NPCSprite::playerSpriteClicked(rv::Ref* /*sender*/) { rv::log("立绘clicked"); }
