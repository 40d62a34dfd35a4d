// What a screen implements to hear about a scroll view's movement. Both calls come on the main
// thread right after the change, while the view is alive; the defaults do nothing.
#pragma once

namespace rv {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate();
    // The content offset changed (a drag, the glide after it, a spring back or a direct set).
    virtual void scrollViewDidScroll(ScrollView* view);
    // The zoom scale changed (pinch, mouse wheel or a direct set).
    virtual void scrollViewDidZoom(ScrollView* view);
};

}  // namespace rv
