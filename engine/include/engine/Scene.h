// The root of what is shown. A scene covers the visible area; the game gives each screen one
// scene holding one main layer.
#pragma once

#include "engine/Node.h"

namespace rv {

class Scene : public Node {
public:
    static Ptr<Scene> create();
    bool init() override;
    std::string getClassName() const override { return "Scene"; }
};

}  // namespace rv
