#include "engine/ProgressTimer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "engine/Log.h"
#include "engine/SpriteQuad.h"

namespace rv {

namespace {

Vec2 clampToUnit(const Vec2& p) { return Vec2(std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)); }

// The part of the picture (in fractions of it) that a bar at `alpha` (0 to 1) shows: the
// changing axes are alpha long, centred on the midpoint and pushed back inside the picture, so
// that a midpoint on an edge keeps that edge fixed.
void barExtent(const Vec2& midpoint, const Vec2& rate, float alpha, Vec2& low, Vec2& high) {
    Vec2 half((1 - rate.x + alpha * rate.x) / 2, (1 - rate.y + alpha * rate.y) / 2);
    low = midpoint - half;
    high = midpoint + half;
    Vec2 shift(std::max(0.0f, -low.x) - std::max(0.0f, high.x - 1),
               std::max(0.0f, -low.y) - std::max(0.0f, high.y - 1));
    low = clampToUnit(low + shift);
    high = clampToUnit(high + shift);
}

// Clockwise angle from straight up of the direction from `centre` to `p`, in [0, 2π).
float clockwiseAngle(const Vec2& centre, const Vec2& p) {
    float angle = std::atan2(p.x - centre.x, p.y - centre.y);
    return angle < 0 ? angle + 2 * std::numbers::pi_v<float> : angle;
}

// Where the ray from `centre` at clockwise angle `angle` from up leaves the unit square.
Vec2 edgePoint(const Vec2& centre, float angle) {
    Vec2 direction(std::sin(angle), std::cos(angle));
    float reach = 2;  // longer than any way out of the square
    constexpr float kTiny = 1e-6f;
    if (direction.x > kTiny) reach = std::min(reach, (1 - centre.x) / direction.x);
    if (direction.x < -kTiny) reach = std::min(reach, -centre.x / direction.x);
    if (direction.y > kTiny) reach = std::min(reach, (1 - centre.y) / direction.y);
    if (direction.y < -kTiny) reach = std::min(reach, -centre.y / direction.y);
    return clampToUnit(centre + direction * reach);
}

// The fan (centre first, then the rim in clockwise order) covering the part of the unit square
// that a clockwise sweep of `sweep` radians from 12 o'clock around `centre` passes over. The
// angles are taken in the picture's fractions, so a quarter is always one quadrant of it.
std::vector<Vec2> radialFan(const Vec2& centre, float sweep) {
    std::vector<Vec2> fan{centre, Vec2(centre.x, 1)};
    std::array<Vec2, 4> corners{Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};
    std::sort(corners.begin(), corners.end(), [&](const Vec2& a, const Vec2& b) {
        return clockwiseAngle(centre, a) < clockwiseAngle(centre, b);
    });
    for (const Vec2& corner : corners) {
        float angle = clockwiseAngle(centre, corner);
        if (angle > 0 && angle < sweep) fan.push_back(corner);
    }
    fan.push_back(edgePoint(centre, sweep));
    return fan;
}

}  // namespace

Ptr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    Ptr<ProgressTimer> timer(new ProgressTimer());
    if (!timer->initWithSprite(sprite)) return nullptr;
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite) {
        log("ProgressTimer: no sprite");
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.0f, 100.0f); }

void ProgressTimer::setMidpoint(const Vec2& midpoint) { midpoint_ = clampToUnit(midpoint); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { barChangeRate_ = clampToUnit(rate); }

void ProgressTimer::setSprite(Sprite* sprite) {
    if (!sprite) return;
    sprite_ = sprite;
    setContentSize(sprite->getContentSize());
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform) {
    SpriteFrame* frame = sprite_->getSpriteFrame();
    if (!frame || percentage_ <= 0) return;
    uint8_t opacity = static_cast<uint8_t>(sprite_->getOpacity() * getDisplayedOpacity() / 255);
    if (opacity == 0) return;
    const Color3B& own = getDisplayedColor();
    const Color3B& tint = sprite_->getColor();
    Color4B color(static_cast<uint8_t>(own.r * tint.r / 255), static_cast<uint8_t>(own.g * tint.g / 255),
                  static_cast<uint8_t>(own.b * tint.b / 255), opacity);
    SpriteQuad quad = SpriteQuad::make(*frame, sprite_->isFlippedX(), sprite_->isFlippedY());
    auto vertexAt = [&](const Vec2& f) {
        return Vertex{transform.apply(quad.pointAt(f.x, f.y)), color, quad.texCoordAt(f.x, f.y)};
    };
    float alpha = percentage_ / 100;

    if (type_ == Type::BAR) {
        Vec2 midpoint = reverse_ ? Vec2(1 - midpoint_.x, 1 - midpoint_.y) : midpoint_;
        Vec2 low, high;
        barExtent(midpoint, barChangeRate_, alpha, low, high);
        if (high.x <= low.x || high.y <= low.y) return;
        Vertex corners[4] = {vertexAt(low), vertexAt(Vec2(high.x, low.y)), vertexAt(Vec2(low.x, high.y)),
                             vertexAt(high)};
        renderer.drawQuad(frame->getTexture(), corners, sprite_->getBlendMode());
        return;
    }

    // Counter-clockwise is the clockwise sweep of the mirrored picture, mirrored back.
    Vec2 centre = reverse_ ? Vec2(1 - midpoint_.x, midpoint_.y) : midpoint_;
    std::vector<Vec2> fan = radialFan(centre, alpha * 2 * std::numbers::pi_v<float>);
    std::vector<Vertex> vertices;
    vertices.reserve(fan.size());
    for (const Vec2& point : fan) vertices.push_back(vertexAt(reverse_ ? Vec2(1 - point.x, point.y) : point));
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    renderer.drawTriangles(frame->getTexture(), vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()), sprite_->getBlendMode());
}

std::string ProgressTimer::getDescriptionDetail() const {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%g%%", percentage_);
    std::string detail = sprite_->getDescriptionDetail();
    return detail.empty() ? percent : std::string(percent) + " " + detail;
}

}  // namespace rv
