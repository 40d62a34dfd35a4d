// Plays an Animation on a sprite: frame i of a pass shows from i x delay seconds after the pass
// starts; the last frame shows on the last step (or the sprite's earlier frame comes back, when
// the animation restores it).
#pragma once

#include "engine/Action.h"
#include "engine/Animation.h"

namespace rv {

class Sprite;

class Animate : public ActionInterval {
public:
    // Lasts the animation's pass times its loops, as they are now; null (with a log line) when
    // `animation` is null.
    static Ptr<Animate> create(Animation* animation);

    // On a target that is not a sprite nothing is shown (one log line).
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_.get(); }

private:
    Animate() = default;

    Ptr<Animation> animation_;
    Sprite* sprite_ = nullptr;  // the target, when it is a sprite
    Ptr<SpriteFrame> original_;
    long shown_ = -1;  // index of the frame last set over all loops, -1 before the first
};

}  // namespace rv
