/*
 * Builds a small scene by hand and compares its text dump, character for character, with the
 * expected lines, covering indentation by depth, drawing order, escaping and the null root.
 */
#include <gtest/gtest.h>

#include "NodeTreeDump.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

namespace {

// Shows a fixed detail, as labels and sprites do.
class DetailNode : public rv::Node {
public:
    std::string getClassName() const override { return "DetailNode"; }
    // The raw line break must come out as a backslash and an n, or one node would take two lines.
    std::string getDescriptionDetail() const override { return "text=\"two\nlines\""; }
};

TEST(NodeTreeDump, ListsNodesInDrawingOrderOneALine) {
    rv::Ptr<rv::Scene> scene = rv::Scene::create();
    rv::Ptr<rv::Layer> layer = rv::Layer::create();
    layer->setName("ui");
    scene->addChild(layer);
    rv::Ptr<rv::Node> front = rv::Node::create();
    front->setTag(7);
    front->setName("say \"hi\"");
    front->setPosition(10.5f, -3);
    front->setVisible(false);
    // This node is added first but has the higher z order, 2 against -1, so it must be listed
    // last.
    layer->addChild(front, 2);
    rv::Ptr<DetailNode> back(new DetailNode());
    back->setPosition(568, 320);
    layer->addChild(back, -1);

    EXPECT_EQ(NodeTreeDump::describe(scene),
              "Scene tag=-1 name=\"\" pos=(0.0, 0.0) visible=yes\n"
              "  Layer tag=-1 name=\"ui\" pos=(0.0, 0.0) visible=yes\n"
              "    DetailNode tag=-1 name=\"\" pos=(568.0, 320.0) visible=yes text=\"two\\nlines\"\n"
              "    Node tag=7 name=\"say \\\"hi\\\"\" pos=(10.5, -3.0) visible=no\n");
    EXPECT_EQ(NodeTreeDump::describe(nullptr), "");
}

}  // namespace
