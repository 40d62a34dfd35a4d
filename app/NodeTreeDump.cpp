#include "NodeTreeDump.h"

#include <cstdio>
#include <fstream>

#include "engine/Log.h"
#include "engine/Node.h"

namespace {

// Keeps every node on one line whatever its name or text holds; `quoted` text also has its
// quotes and backslashes escaped.
std::string escaped(const std::string& text, bool quoted) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (quoted && (c == '"' || c == '\\'))
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

void describeNode(rv::Node* node, int depth, std::string& out) {
    char position[96];
    std::snprintf(position, sizeof position, "(%.1f, %.1f)", node->getPositionX(), node->getPositionY());
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + node->getClassName() +
           " tag=" + std::to_string(node->getTag()) + " name=\"" + escaped(node->getName(), true) +
           "\" pos=" + position + " visible=" + (node->isVisible() ? "yes" : "no");
    std::string detail = node->getDescriptionDetail();
    if (!detail.empty()) out += " " + escaped(detail, false);
    out += "\n";
    // The order the node draws its children in, as visit() would sort them.
    node->sortAllChildren();
    for (const auto& child : node->getChildren()) describeNode(child.get(), depth + 1, out);
}

}  // namespace

std::string NodeTreeDump::describe(rv::Node* root) {
    std::string out;
    if (root) describeNode(root, 0, out);
    return out;
}

bool NodeTreeDump::writeFile(rv::Node* root, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << describe(root);
    file.close();
    if (!file) {
        rv::log("NodeTreeDump: cannot write %s", path.c_str());
        return false;
    }
    return true;
}
