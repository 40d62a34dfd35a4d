// An object on the hidden-object picture that the player can find. It takes every touch that
// begins on its rectangle (transparent corners included), so a finger that starts on it never
// scrolls the picture, and it reports a find only for a tap: lifted on the object, less than
// 5 points from where it went down, while the object is enabled and a callback is set.
#pragma once

#include <functional>
#include <string>

#include "engine/EventListener.h"
#include "engine/Sprite.h"

class HideAndSeekItemSprite : public rv::Sprite {
public:
    using FoundCallBack = std::function<void(rv::Ref* item)>;

    // The frame `name` of the sprite-frame cache as a findable object; null (and a log line)
    // when the frame is missing.
    static rv::Ptr<HideAndSeekItemSprite> createWithSpriteFrameName(const std::string& name);
    // Registers the item's swallowing touch listener and enables it.
    bool initHideAndSeekItem();

    // Called with the item on a valid tap; replaces any earlier callback.
    void setFoundCallBack(const FoundCallBack& callback);

    virtual int getItemID() const;
    virtual void setItemID(int id);
    // A disabled item still takes and swallows its touches but reports nothing.
    virtual bool getEnabled() const;
    virtual void setEnabled(bool enabled);

    virtual bool onTouchBegan(rv::Touch* touch, rv::Event* event);
    virtual void onTouchMoved(rv::Touch* touch, rv::Event* event);
    virtual void onTouchEnded(rv::Touch* touch, rv::Event* event);
    virtual void onTouchCancelled(rv::Touch* touch, rv::Event* event);

    std::string getClassName() const override { return "HideAndSeekItemSprite"; }

private:
    HideAndSeekItemSprite() = default;
    // Whether the player can see the item at `worldPoint`: it and its ancestors are visible
    // and no scroll view it sits in clips it away there.
    bool isShownAt(const rv::Vec2& worldPoint) const;

    int itemID = 0;
    bool enabled = true;
    rv::Vec2 touchStartPoint;  // in the parent's coordinates
    FoundCallBack foundCallBack;
};
