// A particle emitter made from a particle property list (docs/formats.md lists the keys read).
// While active it emits maxParticles ÷ particleLifespan particles a second, up to maxParticles
// alive at once; each particle is one quad of the texture, all drawn in one batch. A finite
// duration stops the emission after that many seconds; particles alive then live out their
// lives. With auto-remove on, a stopped system leaves its parent (with clean-up) once its last
// particle has died. Random values come from drand48, so srand48 makes a run repeatable.
#pragma once

#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/Variant.h"

namespace rv {

class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = -1;

    // Where particles live once emitted.
    enum class PositionType {
        FREE,      // in the world: neither the emitter nor its parents move them
        RELATIVE,  // in the emitter's parent: a moving emitter leaves a trail, its parent takes them along
        GROUPED,   // in the emitter: they move, turn and scale with it
    };

    // Null (and a log line) when the file is missing or is not a particle dictionary.
    static Ptr<ParticleSystem> create(const std::string& plistFile);
    // From a dictionary already read; `folder` is where its textureFileName is looked for first
    // ("particle/").
    static Ptr<ParticleSystem> createWithDictionary(const VariantMap& dictionary,
                                                    const std::string& folder = "");
    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const VariantMap& dictionary, const std::string& folder);

    // Stops emitting; live particles finish their lives.
    void stopSystem();
    // Removes every particle and starts emitting again from the beginning of the duration.
    void resetSystem();
    bool isActive() const { return active_; }

    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    int getTotalParticles() const { return totalParticles_; }
    // Particles emitted per second.
    float getEmissionRate() const { return emissionRate_; }
    // Seconds of emission, DURATION_INFINITY for no end.
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }

    // RELATIVE by default.
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    // Null draws plain coloured squares.
    void setTexture(Texture2D* texture) { texture_ = texture; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }

    void onEnter() override;
    // Emits, moves and ages the particles by `dt` seconds.
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    std::string getClassName() const override { return "ParticleSystem"; }
    // The property list it was made from.
    std::string getDescriptionDetail() const override { return source_; }

private:
    struct Color4F {
        float r = 1, g = 1, b = 1, a = 1;
    };
    // A value and how far each particle may stray from it either way.
    struct Spread {
        float value = 0, variance = 0;
    };
    struct Particle {
        Vec2 origin;  // where it was emitted, in its position type's space
        Vec2 offset;  // from the origin
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;  // degrees, clockwise
        float life = 0;
        Vec2 direction;  // gravity mode: velocity in points per second
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode, radians
    };

    ParticleSystem() = default;
    void addParticle();
    void moveParticle(Particle& particle, float dt) const;
    Vec2 emissionOrigin() const;
    AffineTransform particleToWorld(const AffineTransform& nodeToWorld) const;
    void loadTexture(const VariantMap& dictionary, const std::string& folder);

    std::string source_;
    int totalParticles_ = 0;
    float duration_ = DURATION_INFINITY;
    float emissionRate_ = 0;
    bool radiusMode_ = false;
    Spread life_, angle_, speed_, radialAccel_, tangentialAccel_;
    Vec2 gravity_, positionVariance_;
    Spread startSize_, endSize_, startSpin_, endSpin_;
    bool endSizeFollowsStart_ = false;
    Spread startRadius_, endRadius_, rotatePerSecond_;
    bool endRadiusFollowsStart_ = false;
    Color4F startColor_, startColorVariance_, endColor_, endColorVariance_;
    Ptr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Normal;
    PositionType positionType_ = PositionType::RELATIVE;
    bool autoRemove_ = false;

    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace rv
