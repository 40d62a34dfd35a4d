// Checks a plain story script before it is enciphered: its columns, and the same walk the
// game's script checker makes (stage positions, pictures and expressions that must exist).
#pragma once

#include <string>

#include "PackPlan.h"

namespace rvc {

// Throws ContentError naming `shownName` and the line of the first fault.
void checkStoryScript(const std::string& text, const std::string& shownName, PackPlan& plan);

}  // namespace rvc
