#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace rv {

namespace {

// Below the menus' 10-point tap limit, so that a drag long enough to scroll never presses a
// button, and large enough that a shaky tap does not nudge the content.
constexpr float kTapTolerance = 8.0f;
constexpr float kGlideSeconds = 0.15f;
// Speed kept per frame (1/60 s) of a glide after release.
constexpr float kDecelerationPerFrame = 0.95f;
// Points per frame under which a glide stops.
constexpr float kStopSpeed = 0.5f;
// A finger held still this many frames before lifting throws nothing.
constexpr unsigned long kStillFrames = 6;
// Share of the finger's movement that reaches content pulled past an edge.
constexpr float kBounceResistance = 0.5f;
constexpr float kWheelZoomStep = 1.1f;

float easeOut(float t) {
    float u = 1.0f - t;
    return 1.0f - u * u * u;
}

// Lower-bound first, safe when the bounds are crossed (the lower one wins).
float clampTo(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }

// The last scroll view under the point in drawing order is the top-most one.
// Hidden subtrees are skipped, as they are when drawing.
void findTopMost(Node* node, const Vec2& point, ScrollView*& found) {
    if (!node->isVisible()) return;
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) findTopMost(children[i], point, found);
    auto* view = dynamic_cast<ScrollView*>(node);
    if (view && view->isRunning() && view->isTouchEnabled() && view->containsWorldPoint(point)) found = view;
    for (; i < children.size(); ++i) findTopMost(children[i], point, found);
}

}  // namespace

Ptr<ScrollView> ScrollView::create(const Size& viewSize, Node* container) {
    Ptr<ScrollView> view(new ScrollView());
    if (!view->initWithViewSize(viewSize, container)) return nullptr;
    return view;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Node::init()) return false;
    if (container && container->getParent()) {
        log("ScrollView: the container already has a parent");
        return false;
    }
    container_ = container ? Ptr<Node>(container) : Node::create();
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    container_->setPosition(Vec2::ZERO);
    addChild(container_);
    Node::setContentSize(viewSize);

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchFinished(touch, false); };
    listener_->onTouchCancelled = [this](Touch* touch, Event*) { onTouchFinished(touch, true); };
    return true;
}

void ScrollView::registerListener() {
    if (touchEnabled_ && !listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void ScrollView::onEnter() {
    // Registered here rather than at creation: a clean-up takes the listener and the update
    // away, and a view added again needs both back.
    registerListener();
    scheduleUpdate();
    Node::onEnter();
}

void ScrollView::onExit() {
    Node::onExit();
    // Fingers that were down leave with the scene; their ends will never come.
    touches_.clear();
    dragging_ = following_ = false;
}

// --- sizes and offsets

void ScrollView::setViewSize(const Size& size) {
    Node::setContentSize(size);
    if (!bounceable_) moveContainer(getContentOffset(), true);
}

void ScrollView::setContentSize(const Size& size) {
    container_->setContentSize(size);
    if (!bounceable_) moveContainer(getContentOffset(), true);
}

Vec2 ScrollView::getMinContainerOffset() const {
    const Size& view = getViewSize();
    const Size& content = getContentSize();
    float x = view.width - content.width * container_->getScaleX();
    float y = view.height - content.height * container_->getScaleY();
    return Vec2(std::min(x, 0.0f), y);
}

Vec2 ScrollView::getMaxContainerOffset() const {
    const Size& view = getViewSize();
    float y = view.height - getContentSize().height * container_->getScaleY();
    return Vec2(0.0f, std::max(y, 0.0f));
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    Vec2 lo = getMinContainerOffset(), hi = getMaxContainerOffset();
    return Vec2(clampTo(offset.x, lo.x, hi.x), clampTo(offset.y, lo.y, hi.y));
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    stopScrolling();
    Vec2 target = bounceable_ ? offset : clampOffset(offset);
    if (!animated) {
        moveContainer(target, false);
        return;
    }
    offsetGlide_ = OffsetGlide{true, 0.0f, getContentOffset(), target};
}

void ScrollView::setBounceable(bool bounceable) {
    bounceable_ = bounceable;
    if (!bounceable_) moveContainer(getContentOffset(), true);
}

void ScrollView::moveContainer(const Vec2& offset, bool clamp) {
    Vec2 target = clamp ? clampOffset(offset) : offset;
    if (target == getContentOffset()) return;
    container_->setPosition(target);
    notifyScroll();
}

// --- zoom

void ScrollView::setZoomScale(float scale, bool animated) {
    zoomGlide_.running = false;
    if (!animated) {
        setZoomScaleAboutPoint(scale, convertToWorldSpace(Vec2(getViewSize().width / 2, getViewSize().height / 2)));
        return;
    }
    zoomGlide_ = ZoomGlide{true, 0.0f, getZoomScale(), clampTo(scale, minScale_, maxScale_)};
}

void ScrollView::setZoomScaleAboutPoint(float scale, const Vec2& worldPoint) {
    scale = clampTo(scale, minScale_, maxScale_);
    float old = getZoomScale();
    if (scale == old || scale <= 0) return;
    Vec2 pivot = toViewSpace(worldPoint);
    // A zero scale would lose the content point; zoom about the content's corner then.
    Vec2 contentPoint = old > 0 ? (pivot - getContentOffset()) / old : Vec2::ZERO;
    zoomKeeping(scale, contentPoint, pivot);
}

void ScrollView::zoomKeeping(float scale, const Vec2& contentPoint, const Vec2& viewPoint) {
    Ptr<ScrollView> keep(this);
    bool zoomed = scale != getZoomScale();
    container_->setScale(scale);
    Vec2 target = clampOffset(viewPoint - contentPoint * scale);
    bool moved = target != getContentOffset();
    container_->setPosition(target);
    if (zoomed) notifyZoom();
    if (moved) notifyScroll();
}

// --- delegate

void ScrollView::notifyScroll() {
    if (!delegate_) return;
    Ptr<ScrollView> keep(this);  // the delegate may remove the view
    delegate_->scrollViewDidScroll(this);
}

void ScrollView::notifyZoom() {
    if (!delegate_) return;
    Ptr<ScrollView> keep(this);
    delegate_->scrollViewDidZoom(this);
}

// --- touches

void ScrollView::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled) {
        registerListener();
        return;
    }
    // Removing (not just muting) the listener also drops its claims on fingers still down.
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    touches_.clear();
    dragging_ = following_ = false;
}

bool ScrollView::isShownInTree() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bool ScrollView::containsWorldPoint(const Vec2& worldPoint) const {
    const Size& view = getViewSize();
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, view.width, view.height)).containsPoint(worldPoint);
}

Vec2 ScrollView::alongDirection(const Vec2& v) const {
    switch (direction_) {
    case Direction::Horizontal: return Vec2(v.x, 0);
    case Direction::Vertical: return Vec2(0, v.y);
    case Direction::Both: break;
    }
    return v;
}

void ScrollView::stopScrolling() {
    decelerating_ = false;
    velocity_ = Vec2::ZERO;
    offsetGlide_.running = false;
}

void ScrollView::stopMotion() {
    stopScrolling();
    zoomGlide_.running = false;
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (touches_.size() >= 2 || !isShownInTree() || !containsWorldPoint(touch->getLocation())) return false;
    stopMotion();
    touches_.emplace_back(touch);
    if (touches_.size() == 1) {
        touchMoved_ = false;
        startDrag(touch);
    } else {
        dragging_ = following_ = false;
        startPinch();
    }
    return true;
}

void ScrollView::startDrag(Touch* touch) {
    dragging_ = true;
    following_ = false;
    dragStart_ = dragLast_ = toViewSpace(touch->getLocation());
    velocity_ = Vec2::ZERO;
    lastMoveFrame_ = Director::getInstance()->getTotalFrames();
}

void ScrollView::onTouchMoved(Touch* touch) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Ptr<Touch>& t) { return t.get() == touch; });
    if (it == touches_.end()) return;
    if (touches_.size() == 2) {
        pinch();
        return;
    }
    if (!dragging_) return;
    Vec2 point = toViewSpace(touch->getLocation());
    unsigned long frame = Director::getInstance()->getTotalFrames();
    if (!following_) {
        if (alongDirection(point - dragStart_).length() < kTapTolerance) return;
        // From here on the content follows; it picks the finger up where it is, without a jump.
        following_ = true;
        dragLast_ = point;
        lastMoveFrame_ = frame;
        return;
    }
    Vec2 delta = alongDirection(point - dragLast_);
    dragLast_ = point;
    // Several moves may arrive within one frame; the speed is the movement per frame.
    if (frame == lastMoveFrame_)
        velocity_ += delta;
    else
        velocity_ = delta / static_cast<float>(frame - lastMoveFrame_);
    lastMoveFrame_ = frame;
    dragBy(delta);
}

void ScrollView::dragBy(const Vec2& delta) {
    if (delta == Vec2::ZERO) return;
    touchMoved_ = true;
    Vec2 offset = getContentOffset();
    if (!bounceable_) {
        moveContainer(offset + delta, true);
        return;
    }
    Vec2 lo = getMinContainerOffset(), hi = getMaxContainerOffset();
    auto resisted = [](float value, float step, float low, float high) {
        float next = value + step;
        bool outside = value < low || value > high || next < low || next > high;
        return outside ? value + step * kBounceResistance : next;
    };
    moveContainer(Vec2(resisted(offset.x, delta.x, lo.x, hi.x), resisted(offset.y, delta.y, lo.y, hi.y)), false);
}

void ScrollView::startPinch() {
    Vec2 a = touches_[0]->getLocation(), b = touches_[1]->getLocation();
    pinchStartLength_ = a.distance(b);
    pinchStartZoom_ = getZoomScale();
    pinchAnchor_ = container_->convertToNodeSpace((a + b) / 2);
}

void ScrollView::pinch() {
    Vec2 a = touches_[0]->getLocation(), b = touches_[1]->getLocation();
    float length = a.distance(b);
    if (pinchStartLength_ <= 0 || length <= 0) return;
    // The content point that was between the fingers stays between them, so a pinch also pans.
    float scale = clampTo(pinchStartZoom_ * length / pinchStartLength_, minScale_, maxScale_);
    Vec2 before = getContentOffset();
    float zoomBefore = getZoomScale();
    zoomKeeping(scale, pinchAnchor_, toViewSpace((a + b) / 2));
    if (getZoomScale() != zoomBefore || getContentOffset() != before) touchMoved_ = true;
}

void ScrollView::onTouchFinished(Touch* touch, bool cancelled) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Ptr<Touch>& t) { return t.get() == touch; });
    if (it == touches_.end()) return;
    touches_.erase(it);
    if (touches_.size() == 1) {
        // The pinch is over; the finger left behind drags from where it is.
        startDrag(touches_[0]);
        return;
    }
    unsigned long stillFor = Director::getInstance()->getTotalFrames() - lastMoveFrame_;
    bool thrown = !cancelled && dragging_ && following_ && stillFor <= kStillFrames &&
                  velocity_.length() >= kStopSpeed;
    dragging_ = following_ = false;
    if (thrown)
        decelerating_ = true;
    else
        settle();
}

void ScrollView::settle() {
    Vec2 inside = clampOffset(getContentOffset());
    if (inside != getContentOffset()) offsetGlide_ = OffsetGlide{true, 0.0f, getContentOffset(), inside};
}

// --- per frame

void ScrollView::update(float dt) {
    stepGlides(dt);
    if (decelerating_) stepDeceleration(dt);
}

void ScrollView::stepGlides(float dt) {
    if (offsetGlide_.running) {
        offsetGlide_.elapsed += dt;
        float t = std::min(offsetGlide_.elapsed / kGlideSeconds, 1.0f);
        if (t >= 1.0f) offsetGlide_.running = false;
        const OffsetGlide glide = offsetGlide_;
        moveContainer(t >= 1.0f ? glide.to : glide.from + (glide.to - glide.from) * easeOut(t), false);
    }
    if (zoomGlide_.running) {
        zoomGlide_.elapsed += dt;
        float t = std::min(zoomGlide_.elapsed / kGlideSeconds, 1.0f);
        if (t >= 1.0f) zoomGlide_.running = false;
        const ZoomGlide glide = zoomGlide_;
        const Size& view = getViewSize();
        setZoomScaleAboutPoint(t >= 1.0f ? glide.to : glide.from + (glide.to - glide.from) * easeOut(t),
                               convertToWorldSpace(Vec2(view.width / 2, view.height / 2)));
    }
}

void ScrollView::stepDeceleration(float dt) {
    float frames = dt * 60.0f;
    Vec2 next = getContentOffset() + velocity_ * frames;
    velocity_ = velocity_ * std::pow(kDecelerationPerFrame, frames);
    // At an edge the glide stops on that axis: without bounce it stays at the edge, with bounce
    // it springs back once the glide is over.
    Vec2 inside = clampOffset(next);
    if (inside.x != next.x) velocity_.x = 0;
    if (inside.y != next.y) velocity_.y = 0;
    moveContainer(bounceable_ ? next : inside, false);
    if (velocity_.length() < kStopSpeed) {
        decelerating_ = false;
        velocity_ = Vec2::ZERO;
        settle();
    }
}

// --- drawing

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    const Size& view = getViewSize();
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    renderer.pushClip(transform.applyToRect(Rect(0, 0, view.width, view.height)));
    Node::visit(renderer, parentTransform);
    renderer.popClip();
}

// --- mouse wheel

bool ScrollView::handleMouseWheel(const Vec2& worldPoint, float notches) {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene || !director->getEventDispatcher()->isEnabled()) return false;
    ScrollView* found = nullptr;
    findTopMost(scene, worldPoint, found);
    if (!found) return false;
    found->stopMotion();
    found->setZoomScaleAboutPoint(found->getZoomScale() * std::pow(kWheelZoomStep, notches), worldPoint);
    return true;
}

}  // namespace rv
