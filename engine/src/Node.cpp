/*
 * Keeps the scene tree: a node holds references to its children, while the pointer back to its
 * parent owns nothing. Transform changes only mark the matrix dirty until it is next asked for,
 * and the child list is likewise sorted only when drawn. Schedules, actions and event listeners
 * live in the Director's services, keyed by the node; entering the running tree resumes them and
 * leaving it pauses them. Removing them for good is the separate step of cleanup.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

namespace rv {

namespace {
// Shared by all nodes and counting up, so among siblings of equal order the larger number was
// added or reordered later.
unsigned nextArrival = 0;

Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
ActionManager& actions() { return *Director::getInstance()->getActionManager(); }
EventDispatcher& events() { return *Director::getInstance()->getEventDispatcher(); }
}  // namespace

Node::Node() = default;

Ptr<Node> Node::create() { return createWithInit<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // Nothing may call back into a node that is gone.
    scheduler().unscheduleAllForTarget(this);
    actions().removeAllActionsFromTarget(this);
    events().removeEventListenersForTarget(this);
    // A child outlives this node when something else holds it, and its parent pointer would then
    // dangle.
    for (auto& child : children_) child->parent_ = nullptr;
}

// --- transform

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
    onTransformChanged();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
    onTransformChanged();
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    transformDirty_ = true;
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformDirty_ = true;
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    transformDirty_ = true;
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

// Returns the cached matrix until a setter marks it dirty. Rotation is negated because positive
// degrees turn clockwise: at 90 the node's x axis (a, b) becomes (0, -1), pointing down.
AffineTransform Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // Scale, then rotate (clockwise in a y-up world) about the anchor, then move to position.
    double radians = -static_cast<double>(rotation_) * M_PI / 180.0;
    float cosR = static_cast<float>(std::cos(radians)), sinR = static_cast<float>(std::sin(radians));
    Vec2 anchor = getAnchorPointInPoints();
    // With ignoreAnchor_ set, position_ places the bottom-left corner of the unscaled, unrotated
    // node, so the anchor is added to find the pivot.
    Vec2 pivot = ignoreAnchor_ ? position_ + anchor : position_;
    AffineTransform t;
    t.a = cosR * scaleX_;
    t.b = sinR * scaleX_;
    t.c = -sinR * scaleY_;
    t.d = cosR * scaleY_;
    // This translation keeps the anchor on the pivot. A 100 by 50 node with anchor (0.5, 0.5),
    // position (200, 100) and scale 2 gets tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 = 50.
    // With the anchor ignored the pivot is (250, 125) and the result (150, 75).
    t.tx = pivot.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pivot.y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    const_cast<Node*>(this)->transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent's matrix goes on the left, so a point passes through the nearest transforms
    // first. The product is not cached, and its cost grows with the depth of the node.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

// Measures from the anchor instead of the bottom-left corner: in a 100 by 50 node anchored at its
// middle, that corner is (-50, -25).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- look

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    uint8_t parentOpacity = (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

// Multiplies down the tree in integers, rounding down: 128 under a parent showing 128 gives 128 *
// 128 / 255 = 64. A node that does not cascade passes on 255, yet its descendants are still
// visited so that values from before the switch are replaced.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    uint8_t passOn = cascadeOpacity_ ? displayedOpacity_ : 255;
    for (auto& child : children_) child->updateDisplayedOpacity(passOn);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    Color3B parentColor = (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

// Works as updateDisplayedOpacity does, one channel at a time, with white as the neutral value.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = Color3B(static_cast<uint8_t>(color_.r * parentColor.r / 255),
                              static_cast<uint8_t>(color_.g * parentColor.g / 255),
                              static_cast<uint8_t>(color_.b * parentColor.b / 255));
    Color3B passOn = cascadeColor_ ? displayedColor_ : Color3B::WHITE;
    for (auto& child : children_) child->updateDisplayedColor(passOn);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    // Setting the unchanged opacity again recomputes the subtree under the new flag.
    setOpacity(opacity_);
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    setColor(color_);
}

// --- tree

void Node::setLocalZOrder(int z) {
    if (parent_) {
        // Going through the parent marks its list unsorted, so the new order takes effect at the
        // next drawing.
        parent_->reorderChild(this, z);
    } else {
        localZ_ = z;
    }
}

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    if (child->parent_) {
        // A node has one parent; adding it twice is a mistake to report, not a reason to crash.
        log("Node: %s is already a child of another node", child->getClassName().c_str());
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->tag_ = tag;
    addChild(child, localZOrder);
}

// Expects a child that is not null and has no parent, as addChild has checked. The child is fully
// linked before its onEnter runs, so code called from there can already use its parent.
void Node::insertChild(Node* child, int localZOrder) {
    children_.emplace_back(child);
    child->parent_ = this;
    child->localZ_ = localZOrder;
    child->arrival_ = nextArrival++;
    childrenSorted_ = false;
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_)
        if (child->tag_ == tag) return child.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZ_ = localZOrder;
    // A new arrival number puts the child after siblings of the same order, even when its own
    // order has not changed.
    child->arrival_ = nextArrival++;
    childrenSorted_ = false;
}

void Node::sortAllChildren() {
    if (childrenSorted_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Ptr<Node>& a, const Ptr<Node>& b) {
        return a->localZ_ < b->localZ_ || (a->localZ_ == b->localZ_ && a->arrival_ < b->arrival_);
    });
    childrenSorted_ = true;
}

// Expects index to be the child's place in children_. onExit and cleanup run before the parent
// link is cut, so the child can still reach its parent from there.
void Node::detachChild(Node* child, size_t index, bool cleanup) {
    Ptr<Node> keep = children_[index];
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // The child may have been moved by its onExit; find it again before erasing.
    auto it = std::find_if(children_.begin(), children_.end(), [&](const Ptr<Node>& c) { return c.get() == child; });
    if (it != children_.end()) children_.erase(it);
    // `keep` lets go last: the child's destructor (if this was its last owner) runs now.
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find_if(children_.begin(), children_.end(), [&](const Ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// The list is emptied before any child is told, so an onExit that looks at or changes this node's
// children cannot disturb the loop.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Ptr<Node>> children = std::move(children_);
    children_.clear();
    for (auto& child : children) {
        if (running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Scene* Node::getScene() const {
    const Node* top = this;
    while (top->parent_) top = top->parent_;
    // Null when the top of the tree is not a Scene, as for a node that has not been added to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

// --- life cycle

void Node::onEnter() {
    // Set before the children enter, so that a child added from a sibling's onEnter is entered by
    // insertChild. It is missing from the copy below and so is not entered twice.
    running_ = true;
    resume();
    // The copy keeps the loop valid and the children alive while their onEnter changes children_.
    // The parent check then skips a child that a sibling has just removed.
    std::vector<Ptr<Node>> children = children_;
    for (auto& child : children)
        if (child->parent_ == this) child->onEnter();
}

void Node::onExit() {
    running_ = false;
    pause();
    std::vector<Ptr<Node>> children = children_;
    for (auto& child : children)
        if (child->parent_ == this) child->onExit();
}

// Unlike onExit, which only pauses, this removes actions, schedules and listeners from the whole
// subtree. A node put back into the tree afterwards has to register them again.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    events().removeEventListenersForTarget(this);
    std::vector<Ptr<Node>> children = children_;
    for (auto& child : children) child->cleanup();
}

// --- schedules

void Node::scheduleUpdate() {
    // Registered paused while the node is not running; the resume in onEnter then starts it. The
    // lambda holds a bare this, so the entry must be gone before the node is, which the destructor
    // sees to.
    scheduler().scheduleUpdate([this](float dt) { update(dt); }, this, 0, !running_);
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::schedule(const ScheduleCallback& callback, const std::string& key) {
    schedule(callback, 0.0f, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler().schedule(callback, this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key) {
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

void Node::pause() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
    events().pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
    events().resumeEventListenersForTarget(this);
}

// --- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actions().getNumberOfRunningActionsInTarget(this); }

// --- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    // Sorting first lets the two loops share one index: children of negative order stand at the
    // front and are drawn behind this node, the rest over it. With orders -1, 0 and 2 the first
    // loop stops at i = 1.
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->visit(renderer, transform);
    draw(renderer, transform);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, transform);
}

}  // namespace rv
