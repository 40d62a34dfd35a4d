// A window onto a larger container node: the player drags the container around (and zooms it
// with two fingers or the mouse wheel) inside the view rectangle, and nothing of it is drawn
// outside that rectangle.
//
// Coordinates: the view is the rectangle (0, 0)–view size in this node's space, its lower-left
// corner at the node's position. The container's lower-left corner sits at the content offset,
// so a point p of the content shows at offset + p × zoom. The offset range on each axis is
// [view − content × zoom, 0]; content narrower than the view rests at its left edge, content
// lower than the view at its top edge (lists read from the top).
//
// Touches: the view claims a touch that begins inside its rectangle (while it and its ancestors
// are visible) and does not swallow it, so a non-swallowing menu inside the container follows
// the same finger. The content starts to follow only after the finger has moved a few points,
// so a tap on a button never scrolls. After release the content glides on and slows down.
#pragma once

#include <vector>

#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/ScrollViewDelegate.h"
#include "engine/Touch.h"

namespace rv {

class ScrollView : public Node {
public:
    enum class Direction { Horizontal, Vertical, Both };

    // A view of `viewSize` points onto `container`, or onto a new plain node when none is given.
    // The container becomes a child with its anchor at its lower-left corner, at offset (0, 0),
    // and its content size is the content size. Null when `container` already has a parent.
    static Ptr<ScrollView> create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);

    // The view rectangle's size; also this node's own size (its bounding box is the view).
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return Node::getContentSize(); }
    Node* getContainer() const { return container_.get(); }

    // On a scroll view these speak of the content: the container's size, unzoomed. (Through a
    // plain Node pointer getContentSize still answers the view's size, as bounding boxes need.)
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const { return container_->getContentSize(); }

    // The container's position in this node's space. Without bounce it is held inside the
    // offset range; `animated` glides there in 0.15 s, slowing down at the end.
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const { return container_->getPosition(); }
    // The ends of the offset range at the current zoom.
    Vec2 getMinContainerOffset() const;
    Vec2 getMaxContainerOffset() const;

    // Which way a drag moves the content (the other axis of the finger is ignored).
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    // With bounce (the default) a drag may pull the content past an edge, against resistance,
    // and it springs back on release; without it the offset never leaves the range.
    void setBounceable(bool bounceable);
    bool isBounceable() const { return bounceable_; }

    // Zoom limits; both default to 1 (no zooming).
    void setMinScale(float scale) { minScale_ = scale; }
    void setMaxScale(float scale) { maxScale_ = scale; }
    float getMinScale() const { return minScale_; }
    float getMaxScale() const { return maxScale_; }
    // The container's scale, held within the limits; zooms about the centre of the view.
    // `animated` takes 0.15 s.
    void setZoomScale(float scale, bool animated = false);
    float getZoomScale() const { return container_->getScaleX(); }
    // Zooms keeping the content under `worldPoint` (a finger, the mouse) where it is; the offset
    // is then held inside the range whatever the bounce setting.
    void setZoomScaleAboutPoint(float scale, const Vec2& worldPoint);

    // The delegate is not owned; it hears every change of offset or zoom.
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // Off: the view claims no touches (a finger already down is forgotten).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Whether `worldPoint` lies in the view rectangle.
    bool containsWorldPoint(const Vec2& worldPoint) const;
    // A single finger is down on the view.
    bool isDragging() const { return dragging_; }
    // The content has moved under the fingers since the current (or last) touch began.
    bool isTouchMoved() const { return touchMoved_; }
    // The content is gliding on after a release.
    bool isDecelerating() const { return decelerating_; }

    // The host's mouse wheel: zooms the top-most visible, touchable scroll view under
    // `worldPoint` about that point, by 10 % per notch (`notches` > 0 zooms in). Returns whether
    // a scroll view was there.
    static bool handleMouseWheel(const Vec2& worldPoint, float notches);

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    std::string getClassName() const override { return "ScrollView"; }

private:
    struct OffsetGlide {
        bool running = false;
        float elapsed = 0;
        Vec2 from, to;
    };
    struct ZoomGlide {
        bool running = false;
        float elapsed = 0;
        float from = 1, to = 1;
    };

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchFinished(Touch* touch, bool cancelled);
    void startDrag(Touch* touch);
    void dragBy(const Vec2& delta);
    void startPinch();
    void pinch();
    // Zooms to `scale` with `contentPoint` (container space) shown at `viewPoint`, held in range.
    void zoomKeeping(float scale, const Vec2& contentPoint, const Vec2& viewPoint);
    // Springs back into the range when a bounce left the content outside it.
    void settle();
    // Ends a glide or a pending offset animation (and, for stopMotion, a zoom animation).
    void stopScrolling();
    void stopMotion();
    void stepDeceleration(float dt);
    void stepGlides(float dt);

    bool isShownInTree() const;
    Vec2 toViewSpace(const Vec2& worldPoint) const { return convertToNodeSpace(worldPoint); }
    // Keeps only the axes the direction allows.
    Vec2 alongDirection(const Vec2& v) const;
    Vec2 clampOffset(const Vec2& offset) const;
    // Moves the container (held in range when `clamp`) and tells the delegate if it moved.
    void moveContainer(const Vec2& offset, bool clamp);
    void notifyScroll();
    void notifyZoom();
    void registerListener();

    Ptr<Node> container_;
    Ptr<EventListenerTouchOneByOne> listener_;
    ScrollViewDelegate* delegate_ = nullptr;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool touchEnabled_ = true;
    float minScale_ = 1, maxScale_ = 1;

    std::vector<Ptr<Touch>> touches_;
    bool dragging_ = false;
    bool touchMoved_ = false;
    // The content follows the finger (it has moved past the tap tolerance).
    bool following_ = false;
    Vec2 dragStart_, dragLast_;  // view space
    Vec2 velocity_;              // points per frame
    unsigned long lastMoveFrame_ = 0;
    float pinchStartLength_ = 0;
    float pinchStartZoom_ = 1;
    Vec2 pinchAnchor_;  // container space
    bool decelerating_ = false;
    OffsetGlide offsetGlide_;
    ZoomGlide zoomGlide_;
};

}  // namespace rv
