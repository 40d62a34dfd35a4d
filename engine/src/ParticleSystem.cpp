/*
 * Emits, ages and draws short-lived textured squares described by a plist dictionary. Loading
 * turns the dictionary into values with variances; addParticle picks each particle's own numbers
 * from them and stores rates of change, so that moveParticle mostly just adds. update creates,
 * moves and drops particles and can take a finished system out of its parent, and draw turns the
 * living ones into one batch of triangles. emissionOrigin and particleToWorld must agree on the
 * coordinates that each position type keeps its particles in.
 */
#include "engine/ParticleSystem.h"

#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PlistReader.h"
#include "engine/TextureCache.h"

namespace rv {

namespace {

// More than any effect needs; a larger count in a damaged file would only exhaust memory.
constexpr int kMaxParticles = 10000;
// An embedded texture is a small picture; this bounds what a damaged file can make us unpack.
constexpr size_t kMaxTextureBytes = 16 * 1024 * 1024;
// The blend factor GL_ONE as particle editors write it.
constexpr int kBlendOne = 1;

float number(const VariantMap& dictionary, const char* key, float fallback = 0) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? fallback : found->second.asFloat();
}

// A uniform random number in [-1, 1].
float spread() { return static_cast<float>(drand48() * 2 - 1); }

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180; }

uint8_t toByte(float unit) { return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255)); }

// Standard base64; white space is skipped. False for any other character.
bool decodeBase64(const std::string& text, std::string& out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        int v = value(c);
        if (v < 0) return false;
        // Each character adds six bits, and eight waiting bits leave as a byte. T (19) and W (22)
        // make 19 * 64 + 22 = 1238 in twelve bits; 1238 >> 4 = 77 is the letter M, and four bits
        // wait. Bits already written are shifted out at the top, which is well defined for an
        // unsigned value.
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xff));
        }
    }
    return true;
}

// Unpacks gzip or zlib data; false when `in` is neither or is damaged or too large.
bool inflateData(const std::string& in, std::string& out) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;  // +32: detect gzip or zlib headers
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    char buffer[16384];
    int status = Z_OK;
    // Input that ends early stops making progress and gives Z_BUF_ERROR, which ends the loop and
    // fails the test below. The output can pass the limit by at most one buffer before the size
    // check stops it.
    while (status == Z_OK && out.size() <= kMaxTextureBytes) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && out.size() <= kMaxTextureBytes;
}

// The picture inside a textureImageData value: base64 text of a gzip'ed PNG as the editors
// write it; a plist <data> value arrives already decoded, and unpacked PNGs are accepted too.
Ptr<Texture2D> decodeEmbeddedTexture(const std::string& value, const std::string& source) {
    std::string packed;
    // Raw bytes are told from base64 text by the first character outside the alphabet; the value
    // is then used as it stands, replacing what was decoded so far.
    if (!decodeBase64(value, packed)) packed = value;
    std::string image;
    if (!inflateData(packed, image)) image = packed;
    // The stream reads straight from the memory of image, which must stay unchanged until this
    // call returns. The final 1 has the library close the stream, on failure too.
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(image.data(), static_cast<int>(image.size())), 1);
    if (!surface) {
        log("Particle: %s: the embedded texture is not a picture (%s)", source.c_str(), SDL_GetError());
        return nullptr;
    }
    return Texture2D::createWithSurface(surface, source);
}

}  // namespace

Ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    Ptr<ParticleSystem> system(new ParticleSystem());
    if (!system->initWithFile(plistFile)) return nullptr;
    return system;
}

Ptr<ParticleSystem> ParticleSystem::createWithDictionary(const VariantMap& dictionary,
                                                         const std::string& folder) {
    Ptr<ParticleSystem> system(new ParticleSystem());
    if (!system->initWithDictionary(dictionary, folder)) return nullptr;
    return system;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    source_ = plistFile;
    VariantMap dictionary = PlistReader::readMap(plistFile);
    if (dictionary.empty()) return false;  // the reader has said why
    size_t slash = plistFile.rfind('/');
    return initWithDictionary(dictionary, slash == std::string::npos ? "" : plistFile.substr(0, slash + 1));
}

bool ParticleSystem::initWithDictionary(const VariantMap& d, const std::string& folder) {
    if (source_.empty()) source_ = "(particle dictionary)";
    if (!d.count("maxParticles")) {
        log("Particle: %s has no maxParticles; it is not a particle list", source_.c_str());
        return false;
    }
    totalParticles_ = static_cast<int>(number(d, "maxParticles"));
    if (totalParticles_ < 0 || totalParticles_ > kMaxParticles) {
        log("Particle: %s: maxParticles %d is out of range; using %d", source_.c_str(), totalParticles_,
            std::clamp(totalParticles_, 0, kMaxParticles));
        totalParticles_ = std::clamp(totalParticles_, 0, kMaxParticles);
    }
    duration_ = number(d, "duration", DURATION_INFINITY);
    // Any negative duration means emission without a time limit.
    if (duration_ < 0) duration_ = DURATION_INFINITY;
    life_ = {number(d, "particleLifespan"), number(d, "particleLifespanVariance")};
    // Spreads the full count over one mean lifespan: 200 particles living 4 seconds give 50 a
    // second, so births and deaths roughly balance near the limit.
    emissionRate_ = life_.value > 0 ? static_cast<float>(totalParticles_) / life_.value : 0;
    if (life_.value <= 0) log("Particle: %s has no particle lifespan; it emits nothing", source_.c_str());

    angle_ = {number(d, "angle"), number(d, "angleVariance")};
    positionVariance_ = Vec2(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
    startSize_ = {number(d, "startParticleSize"), number(d, "startParticleSizeVariance")};
    // A finish size of -1, written out or from a missing key, makes the particle keep its starting
    // size.
    endSize_ = {number(d, "finishParticleSize", -1), number(d, "finishParticleSizeVariance")};
    endSizeFollowsStart_ = endSize_.value == -1;
    startSpin_ = {number(d, "rotationStart"), number(d, "rotationStartVariance")};
    endSpin_ = {number(d, "rotationEnd"), number(d, "rotationEndVariance")};
    // Channels run from 0 to 1 and a missing key counts as 0, alpha included, so a list without
    // finish colours fades out to nothing.
    auto color = [&](const std::string& prefix) {
        return Color4F{number(d, (prefix + "Red").c_str()), number(d, (prefix + "Green").c_str()),
                       number(d, (prefix + "Blue").c_str()), number(d, (prefix + "Alpha").c_str())};
    };
    startColor_ = color("startColor");
    startColorVariance_ = color("startColorVariance");
    endColor_ = color("finishColor");
    endColorVariance_ = color("finishColorVariance");

    radiusMode_ = static_cast<int>(number(d, "emitterType")) == 1;
    gravity_ = Vec2(number(d, "gravityx"), number(d, "gravityy"));
    speed_ = {number(d, "speed"), number(d, "speedVariance")};
    radialAccel_ = {number(d, "radialAcceleration"), number(d, "radialAccelVariance")};
    tangentialAccel_ = {number(d, "tangentialAcceleration"), number(d, "tangentialAccelVariance")};
    // A particle starts at maxRadius and ends at minRadius. Only a written -1 keeps the radius
    // constant, since a missing minRadius reads as 0.
    startRadius_ = {number(d, "maxRadius"), number(d, "maxRadiusVariance")};
    endRadius_ = {number(d, "minRadius"), number(d, "minRadiusVariance")};
    endRadiusFollowsStart_ = endRadius_.value == -1;
    rotatePerSecond_ = {number(d, "rotatePerSecond"), number(d, "rotatePerSecondVariance")};

    blend_ = static_cast<int>(number(d, "blendFuncDestination")) == kBlendOne ? BlendMode::Additive
                                                                              : BlendMode::Normal;
    loadTexture(d, folder);
    particles_.reserve(static_cast<size_t>(totalParticles_));
    resetSystem();
    return true;
}

// A named file is looked for first beside the particle list and then by its bare name; the
// embedded picture is used only when neither loads. Loading the system does not fail for want of a
// texture.
void ParticleSystem::loadTexture(const VariantMap& d, const std::string& folder) {
    auto found = d.find("textureFileName");
    std::string name = found == d.end() ? "" : found->second.asString();
    if (!name.empty()) {
        for (const std::string& candidate : {folder + name, name}) {
            if (!FileUtils::getInstance()->isFileExist(candidate)) continue;
            texture_ = TextureCache::getInstance()->addImage(candidate);
            if (texture_) return;
        }
    }
    found = d.find("textureImageData");
    if (found != d.end() && !found->second.asString().empty()) {
        texture_ = decodeEmbeddedTexture(found->second.asString(), source_);
        if (texture_) return;
    }
    log("Particle: %s has no usable texture; drawing plain squares", source_.c_str());
}

// Ends emission only: living particles go on until their time is up, whereas resetSystem clears
// them at once.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Node::onEnter comes first so that running_ is set and the update is registered unpaused.
    // Registering at each entry also restores it after a cleanup has removed it.
    scheduleUpdate();
}

// Gives the node's own origin at the moment of birth, in the coordinates the particle will keep:
// the world's for FREE, the parent's for RELATIVE, the node's for GROUPED. If the node moves from
// x = 30 to 50, a RELATIVE particle born at 30 stays behind, while a GROUPED one moves along.
Vec2 ParticleSystem::emissionOrigin() const {
    switch (positionType_) {
        case PositionType::FREE:
            return getNodeToWorldTransform().apply(Vec2::ZERO);
        case PositionType::RELATIVE:
            return getNodeToParentTransform().apply(Vec2::ZERO);
        case PositionType::GROUPED:
            break;
    }
    return Vec2::ZERO;
}

// FREE particles are already in world coordinates, so the node's later scale and rotation do not
// touch them. RELATIVE undoes the node's own transform, which leaves the parent's way to the
// world.
AffineTransform ParticleSystem::particleToWorld(const AffineTransform& nodeToWorld) const {
    switch (positionType_) {
        case PositionType::FREE:
            return AffineTransform::IDENTITY;
        case PositionType::RELATIVE:
            return nodeToWorld.concat(getParentToNodeTransform());
        case PositionType::GROUPED:
            break;
    }
    return nodeToWorld;
}

void ParticleSystem::addParticle() {
    Particle p;
    p.life = std::max(0.0f, life_.value + life_.variance * spread());
    // Variance can bring the life down to zero; the rates are then 0 instead of a division by
    // zero, and update drops the particle before moving it.
    float perSecond = p.life > 0 ? 1 / p.life : 0;
    p.origin = emissionOrigin();
    p.offset = Vec2(positionVariance_.x * spread(), positionVariance_.y * spread());

    auto channel = [](float value, float variance) {
        return std::clamp(value + variance * spread(), 0.0f, 1.0f);
    };
    p.color = {channel(startColor_.r, startColorVariance_.r), channel(startColor_.g, startColorVariance_.g),
               channel(startColor_.b, startColorVariance_.b), channel(startColor_.a, startColorVariance_.a)};
    Color4F end{channel(endColor_.r, endColorVariance_.r), channel(endColor_.g, endColorVariance_.g),
                channel(endColor_.b, endColorVariance_.b), channel(endColor_.a, endColorVariance_.a)};
    // Going from alpha 1 to 0 over a life of 2 seconds gives -0.5 a second.
    p.deltaColor = {(end.r - p.color.r) * perSecond, (end.g - p.color.g) * perSecond,
                    (end.b - p.color.b) * perSecond, (end.a - p.color.a) * perSecond};

    p.size = std::max(0.0f, startSize_.value + startSize_.variance * spread());
    float endSize =
        endSizeFollowsStart_ ? p.size : std::max(0.0f, endSize_.value + endSize_.variance * spread());
    p.deltaSize = (endSize - p.size) * perSecond;
    p.rotation = startSpin_.value + startSpin_.variance * spread();
    p.deltaRotation = (endSpin_.value + endSpin_.variance * spread() - p.rotation) * perSecond;

    // Angles as the editors give them: degrees counter-clockwise from the positive x axis.
    float angle = radians(angle_.value + angle_.variance * spread());
    if (radiusMode_) {
        p.radius = startRadius_.value + startRadius_.variance * spread();
        float endRadius =
            endRadiusFollowsStart_ ? p.radius : endRadius_.value + endRadius_.variance * spread();
        p.deltaRadius = (endRadius - p.radius) * perSecond;
        p.angle = angle;
        // Holds radians per second despite its name, to match the angle that moveParticle adds it
        // to.
        p.degreesPerSecond = radians(rotatePerSecond_.value + rotatePerSecond_.variance * spread());
        // Replaces the scattered offset set above, so the position variance has no effect in this
        // mode. Angle 0 with radius 100 starts at (-100, 0).
        p.offset = Vec2(-std::cos(angle) * p.radius, -std::sin(angle) * p.radius);
    } else {
        float speed = speed_.value + speed_.variance * spread();
        p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = radialAccel_.value + radialAccel_.variance * spread();
        p.tangentialAccel = tangentialAccel_.value + tangentialAccel_.variance * spread();
    }
    particles_.push_back(p);
}

void ParticleSystem::moveParticle(Particle& p, float dt) const {
    if (radiusMode_) {
        // Placed as the particle editors preview it: the orbit starts opposite the angle.
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.offset = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    } else {
        // Radial acceleration pushes away from the emission point, tangential turns around it.
        float distance = p.offset.length();
        // A particle exactly on the emission point has no outward direction, and the zero vector
        // avoids dividing by zero. An offset of (3, 4) has length 5, giving radial (0.6, 0.8) and
        // tangential (-0.8, 0.6), a quarter turn counter-clockwise.
        Vec2 radial = distance > 0 ? p.offset / distance : Vec2::ZERO;
        Vec2 tangential(-radial.y, radial.x);
        p.direction += (radial * p.radialAccel + tangential * p.tangentialAccel + gravity_) * dt;
        p.offset += p.direction * dt;
    }
    // Colour channels may run slightly past 0 or 1 in the last step; toByte clamps them when
    // drawing.
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        float interval = 1 / emissionRate_;
        // Time spent at the particle limit is not counted; otherwise it would pile up and come out
        // as a burst once there is room.
        if (getParticleCount() < totalParticles_) emitCounter_ += dt;
        // At 50 particles a second the interval is 0.02, so a counter of 0.05 gives two particles
        // and leaves 0.01 for the next update. Carrying the rest over keeps the rate independent
        // of the frame rate.
        while (getParticleCount() < totalParticles_ && emitCounter_ > interval) {
            addParticle();
            emitCounter_ -= interval;
        }
        elapsed_ += dt;
        if (duration_ != DURATION_INFINITY && duration_ < elapsed_) stopSystem();
    }
    // Particles born in this update age by the full step too. A dead one is overwritten by the
    // last and i stays where it is, so the moved one is handled next; the order of particles is
    // not kept.
    for (size_t i = 0; i < particles_.size();) {
        particles_[i].life -= dt;
        if (particles_[i].life > 0) {
            moveParticle(particles_[i], dt);
            ++i;
        } else {
            particles_[i] = particles_.back();
            particles_.pop_back();
        }
    }
    // Waits for emission to stop and the last particle to die, so a system without a time limit
    // stays until stopSystem is called.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        // The parent may hold the last reference; this update must not end inside a dead node.
        Ptr<ParticleSystem> keepAlive(this);
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
    if (particles_.empty()) return;
    AffineTransform toWorld = particleToWorld(transform);
    // The displayed values include what the parents cascade down. The colour tints red, green and
    // blue, and the opacity scales alpha alone.
    const Color3B& tint = getDisplayedColor();
    float opacity = getDisplayedOpacity() / 255.0f;
    static const Vec2 kCorners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // The texture's second coordinate runs downward, so the bottom corners take 1 and the top
    // corners 0.
    static const Vec2 kTexCoords[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    vertices_.clear();
    indices_.clear();
    for (const Particle& p : particles_) {
        Color4B color(toByte(p.color.r * tint.r / 255), toByte(p.color.g * tint.g / 255),
                      toByte(p.color.b * tint.b / 255), toByte(p.color.a * opacity));
        Vec2 centre = p.origin + p.offset;
        float half = p.size / 2;
        float c = std::cos(radians(p.rotation)), s = std::sin(radians(p.rotation));
        int base = static_cast<int>(vertices_.size());
        for (int k = 0; k < 4; ++k) {
            Vec2 corner = kCorners[k] * half;
            // Clockwise with y up.
            Vec2 turned(corner.x * c + corner.y * s, -corner.x * s + corner.y * c);
            vertices_.push_back(Vertex{toWorld.apply(centre + turned), color, kTexCoords[k]});
        }
        // Two triangles share the diagonal of each square: the second particle has base 4 and the
        // indices 4, 5, 6 and 6, 5, 7.
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
    renderer.drawTriangles(texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()), blend_);
}

}  // namespace rv
