// A picture shown in part: a bar that grows from one end (or from its middle) or a radial sweep
// that turns clockwise from 12 o'clock, as much of it as the percentage says. It shows its
// sprite's frame (atlas frames, rotation, trim and flips included) in the sprite's colour and
// opacity, under its own colour and opacity; the sprite's own position and transform are not
// used. Anchor the centre, content size the sprite's.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace rv {

class ProgressTimer : public Node {
public:
    enum class Type {
        RADIAL,  // a sweep around the midpoint
        BAR,     // a rectangle growing from the midpoint along the change rate's axes
    };

    // A radial timer at 0 % showing `sprite`; null (and a log line) when sprite is null.
    static Ptr<ProgressTimer> create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }

    // 0 shows nothing, 100 the whole picture; values outside are clamped.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }

    // As a fraction of the picture ((0, 0) lower left, (1, 1) upper right, clamped to it). A bar
    // grows from this point: (0, y) fixes the left end, (1, y) the right end, (0.5, y) grows both
    // ways. A radial sweep turns around it. Default (0.5, 0.5).
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // Bars only: how far each axis follows the percentage, 0 to 1: (1, 0) a horizontal bar (full
    // height), (0, 1) a vertical one, (1, 1) both. Default (1, 1).
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }

    // Radial: turns counter-clockwise. Bar: grows from the end opposite the midpoint.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // Shows another sprite's picture (the content size becomes its); null is ignored.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::string getClassName() const override { return "ProgressTimer"; }
    // The percentage and the sprite's picture ("50% mark_speed2.png").
    std::string getDescriptionDetail() const override;

private:
    ProgressTimer() = default;

    Ptr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
};

}  // namespace rv
