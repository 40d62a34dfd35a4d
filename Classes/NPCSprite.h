// A story character: the full-body picture "npcEmote/npc_N.png" with an optional expression
// picture (the face) laid over it. Only the characters in emoteCharacters have expression sheets
// ("npcEmote/npcEmote_N.plist", frames "emote_N_E.png"); every other character keeps the body's
// own face and reports expression 0. Fades and tints of the body reach the face.
#pragma once

#include "GameObject.h"
#include "engine/Sprite.h"
#include "engine/Variant.h"

class NPCSprite : public rv::Sprite, public GameObject {
public:
    // Character numbers that have an expression sheet.
    static const rv::VariantList emoteCharacters;

    // A character of number `id` showing expression `emote`; null when its body picture is
    // missing. `nictation` has no effect.
    static rv::Ptr<NPCSprite> newWithIDAgeEmoteNictation(int id, int emote, bool nictation);
    bool initWithIDAgeEmoteNictation(int id, int emote, bool nictation);
    // Releases the expression sheet and the body texture once no character of this number is left.
    ~NPCSprite() override;

    virtual int getNPCID() const;
    virtual void setNPCID(int id);
    virtual int getemote() const;
    virtual void setemote(int emote);
    virtual int getDefaultEmote() const;
    virtual void setDefaultEmote(int emote);
    // Mirrors the body and, keeping it on the same spot of the body, the face. Call it on the
    // NPCSprite: the engine sprite's own setFlippedX knows nothing of the face.
    virtual void setFlippedX(bool flipped);

    // Shows expression `emote` (0 takes the face away); characters without a sheet stay at 0.
    // A frame missing from the sheet leaves the face as it was (or absent).
    void setEmoteAnimation(int emote);
    void restoreDefaultEmote();

    // The face picture, or null while the body's own face shows.
    rv::Sprite* getFaceSprite() const { return faceSprite.get(); }
    // Where the face's centre sits on the unmirrored body (body points from its lower-left corner).
    const rv::Vec2& getFaceOffset() const { return faceOffset; }

    // Kept for the screens that call them: clothes and taps on characters do nothing.
    void reloadingWithClothID(int clothID);
    void updateEmoteAnimation();
    void dressUp();
    void playerSpriteClicked(rv::Ref* sender);

    std::string getClassName() const override { return "NPCSprite"; }

private:
    // The face's x on the body: mirrored about the body's centre line while the body is mirrored.
    float faceX() const;

    int NPCID = 0;
    int emote = 0;
    int defaultEmote = 0;
    rv::Ptr<rv::Sprite> faceSprite;
    rv::Vec2 faceOffset;
    bool holdsSheet = false;  // counted among its expression sheet's users
};
