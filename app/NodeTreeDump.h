// A readable listing of a node tree for replays and bug reports: one node a line, children
// indented by two spaces under their parent in drawing order:
//   Sprite tag=3 name="logo" pos=(568.0, 512.0) visible=yes <detail>
// where the detail (a label's text, a sprite's picture) comes from Node::getDescriptionDetail.
#pragma once

#include <string>

namespace rv {
class Node;
}

class NodeTreeDump {
public:
    // The listing of `root` and everything below it; "" for a null root.
    static std::string describe(rv::Node* root);
    // describe(root) written to `path`; false (and a log line) when the file cannot be written.
    static bool writeFile(rv::Node* root, const std::string& path);
};
