// Property lists (XML or binary) into Variants. Dictionaries become VariantMap, arrays
// VariantList, integers int (negative values included), reals double, booleans bool, strings and
// dates text, data blobs a text holding the raw bytes.
#pragma once

#include <string>

#include "engine/Variant.h"

namespace rv {

class PlistReader {
public:
    // Reads `name` through the search paths. A missing or malformed file, or one whose top level
    // is not a dictionary (list), gives an empty value and one log line.
    static VariantMap readMap(const std::string& name);
    static VariantList readList(const std::string& name);

    // Parses plist bytes; a None Variant when they are not a property list.
    static Variant parse(const std::string& data);
};

}  // namespace rv
