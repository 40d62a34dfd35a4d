/*
 * Supplies do-nothing bodies for the scroll and zoom callbacks.
 */
#include "engine/ScrollViewDelegate.h"

namespace rv {

ScrollViewDelegate::~ScrollViewDelegate() = default;

void ScrollViewDelegate::scrollViewDidScroll(ScrollView* /*view*/) {}

void ScrollViewDelegate::scrollViewDidZoom(ScrollView* /*view*/) {}

}  // namespace rv
