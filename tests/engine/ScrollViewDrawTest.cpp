#include <gtest/gtest.h>

#include "PictureTestSupport.h"
#include "engine/Layer.h"
#include "engine/ScrollView.h"

using namespace rv;

// Content far larger than the view is drawn only inside the view rectangle, at the offset.
TEST(ScrollViewDrawTest, DrawsNothingOutsideTheView) {
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), black(0, 0, 0, 255);
    Ptr<Node> root = Node::create();
    Ptr<ScrollView> view = ScrollView::create({100, 80});
    view->setPosition({50, 60});
    view->setContentSize({1000, 1000});
    view->getContainer()->addChild(LayerColor::create(red, 1000, 1000));
    Ptr<LayerColor> mark = LayerColor::create(green, 10, 10);
    mark->setPosition({520, 530});
    view->getContainer()->addChild(mark);
    view->setContentOffset({-500, -500});
    root->addChild(view);
    // Drawn after the view, outside it: the clip must not outlive the view's children.
    Ptr<LayerColor> after = LayerColor::create(green, 20, 20);
    after->setPosition({170, 10});
    root->addChild(after);

    picture::Canvas canvas(200, 200);
    canvas.draw(root);

    struct Probe {
        float x, y;
        Color4B expected;
    };
    const Probe probes[] = {
        {51, 61, red},     {148, 138, red},   {100, 100, red},   // inside, near the corners
        {75, 95, green},                                          // content (525, 535) at offset
        {49, 100, black},  {151, 100, black},                     // left and right of the view
        {100, 59, black},  {100, 141, black},                     // below and above
        {10, 10, black},   {190, 190, black},
        {180, 20, green},                                         // drawn after the view
    };
    for (const Probe& p : probes) {
        Color4B got = canvas.at(p.x, p.y);
        EXPECT_TRUE(picture::near(got, p.expected))
            << "at (" << p.x << ", " << p.y << "): " << picture::describe(got);
    }
}
