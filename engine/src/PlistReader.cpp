/*
 * Turns property list data into a tree of Variant values. PlistReader::parse hands the bytes to
 * libplist, convert copies the resulting nodes recursively into maps, lists and scalars, and the
 * libplist tree is freed before the result goes out. readMap and readList load a named file
 * through readFile, then insist on the type at the top, so their callers get an empty container
 * when loading or parsing fails or the type differs.
 */
#include "engine/PlistReader.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace rv {

namespace {

Variant convert(plist_t node, int depth) {
    // Deeper nesting than any real table means a hostile or broken file.
    if (!node || depth > 64) return Variant();
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            VariantMap map;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &key, &value);
                // A null value marks the end of the dictionary. The key is a copy that libplist
                // hands over, so it is freed on both paths, while the value still belongs to the
                // tree and must not be freed here.
                if (!value) {
                    std::free(key);
                    break;
                }
                if (key) map[key] = convert(value, depth + 1);
                std::free(key);
            }
            std::free(iter);
            return Variant(std::move(map));
        }
        case PLIST_ARRAY: {
            VariantList list;
            uint32_t count = plist_array_get_size(node);
            list.reserve(count);
            for (uint32_t i = 0; i < count; ++i) list.push_back(convert(plist_array_get_item(node, i), depth + 1));
            return Variant(std::move(list));
        }
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return Variant(value != 0);
        }
        case PLIST_UINT: {
            // libplist keeps integers unsigned; reading them as int64 gives negatives back.
            uint64_t raw = 0;
            plist_get_uint_val(node, &raw);
            auto value = static_cast<int64_t>(raw);
            // Values outside the range of int become doubles: 3000000000 is returned as
            // 3000000000.0, while a raw 18446744073709551615 has turned into -1 and stays an int.
            if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
                return Variant(static_cast<double>(value));
            return Variant(static_cast<int>(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return Variant(value);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return Variant(std::string(text ? text : "", text ? length : 0));
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            // Passing the length keeps zero bytes inside the data, where a plain C string would
            // end at the first one.
            return Variant(std::string(bytes ? bytes : "", bytes ? length : 0));
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            return Variant(std::to_string(sec));
        }
        default: return Variant();
    }
}

Variant readFile(const std::string& name) {
    std::string data;
    if (!FileUtils::getInstance()->getDataFromFile(name, data)) return Variant();
    Variant value = PlistReader::parse(data);
    if (value.isNull()) log("Plist: %s is not a property list", name.c_str());
    return value;
}

}  // namespace

Variant PlistReader::parse(const std::string& data) {
    // libplist takes a 32-bit length, so larger input is refused rather than cut short by the cast
    // below.
    if (data.empty() || data.size() > std::numeric_limits<uint32_t>::max()) return Variant();
    plist_t root = nullptr;
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
    if (!root) return Variant();
    // The conversion copies everything it needs, so the tree can be freed right after it.
    Variant value = convert(root, 0);
    plist_free(root);
    return value;
}

VariantMap PlistReader::readMap(const std::string& name) {
    Variant value = readFile(name);
    if (value.getType() == Variant::Type::Map) return std::move(value.asValueMapRef());
    // Null is left out because readFile has already logged data that does not parse.
    if (!value.isNull()) log("Plist: %s does not hold a dictionary", name.c_str());
    return {};
}

VariantList PlistReader::readList(const std::string& name) {
    Variant value = readFile(name);
    if (value.getType() == Variant::Type::List) return std::move(value.asValueVectorRef());
    if (!value.isNull()) log("Plist: %s does not hold an array", name.c_str());
    return {};
}

}  // namespace rv
