/*
 * Builds a tree of property-list values, by hand or from JSON, and prints it as XML. kind_ decides
 * which one of the value fields counts, and the factories set both together. Containers hold their
 * children by value, so a tree is built with push() and set() and then written by one recursive
 * walk that starts in toXml().
 */
#include "PlistValue.h"

#include <cstdio>
#include <stdexcept>

namespace rvc {

namespace {

// Escapes only what matters between tags; quotes can stay as they are because text and keys are
// never written into attributes.
void escapeInto(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
}

}  // namespace

PlistValue PlistValue::string(std::string text) {
    PlistValue v;
    v.kind_ = Kind::String;
    v.text_ = std::move(text);
    return v;
}

PlistValue PlistValue::integer(int64_t number) {
    PlistValue v;
    v.kind_ = Kind::Integer;
    v.integer_ = number;
    return v;
}

PlistValue PlistValue::real(double number) {
    PlistValue v;
    v.kind_ = Kind::Real;
    v.real_ = number;
    return v;
}

PlistValue PlistValue::boolean(bool flag) {
    PlistValue v;
    v.kind_ = Kind::Boolean;
    v.boolean_ = flag;
    return v;
}

PlistValue PlistValue::array() {
    PlistValue v;
    v.kind_ = Kind::Array;
    return v;
}

// A default-constructed value is already an empty dictionary.
PlistValue PlistValue::dictionary() { return PlistValue(); }

// Converts depth first, so a null at any depth throws and abandons the whole conversion. The
// ordered JSON type is what lets members arrive in their written order.
PlistValue PlistValue::fromJson(const nlohmann::ordered_json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::object: {
            PlistValue dict = dictionary();
            for (const auto& [key, value] : json.items()) dict.set(key, fromJson(value));
            return dict;
        }
        case nlohmann::json::value_t::array: {
            PlistValue list = array();
            for (const auto& value : json) list.push(fromJson(value));
            return list;
        }
        case nlohmann::json::value_t::string: return string(json.get<std::string>());
        case nlohmann::json::value_t::boolean: return boolean(json.get<bool>());
        // The JSON parser stores negative whole numbers as signed and the others as unsigned, so
        // both cases are needed to cover whole numbers.
        case nlohmann::json::value_t::number_integer: return integer(json.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned: return integer(static_cast<int64_t>(json.get<uint64_t>()));
        case nlohmann::json::value_t::number_float: return real(json.get<double>());
        default: throw std::invalid_argument("null has no property-list form");
    }
}

// Does not check the kind: write() looks at items_ only for an array, so items pushed to another
// kind never appear in the output. The returned reference is good only until a later push() makes
// the vector grow.
PlistValue& PlistValue::push(PlistValue value) {
    items_.push_back(std::move(value));
    return items_.back();
}

// A repeated key replaces the value where it stands, so the entry keeps its first position:
// setting a, b and then a again still writes a before b. The search is linear. As with push(),
// adding another entry may invalidate a reference returned earlier.
PlistValue& PlistValue::set(const std::string& key, PlistValue value) {
    for (auto& entry : entries_)
        if (entry.first == key) return entry.second = std::move(value);
    entries_.emplace_back(key, std::move(value));
    return entries_.back().second;
}

// `depth` is the number of leading tabs. Each branch writes whole lines with their line end, so
// children can be appended one after another.
void PlistValue::write(std::string& out, int depth) const {
    std::string indent(static_cast<size_t>(depth), '\t');
    switch (kind_) {
        case Kind::String:
            out += indent + "<string>";
            escapeInto(out, text_);
            out += "</string>\n";
            break;
        case Kind::Integer: out += indent + "<integer>" + std::to_string(integer_) + "</integer>\n"; break;
        case Kind::Real: {
            char buffer[40];
            // 17 significant digits are enough to read back the identical double, at the price of
            // forms such as 0.10000000000000001 for 0.1.
            std::snprintf(buffer, sizeof buffer, "%.17g", real_);
            out += indent + "<real>" + buffer + "</real>\n";
            break;
        }
        case Kind::Boolean: out += indent + (boolean_ ? "<true/>\n" : "<false/>\n"); break;
        case Kind::Array:
            if (items_.empty()) {
                out += indent + "<array/>\n";
                break;
            }
            out += indent + "<array>\n";
            for (const auto& item : items_) item.write(out, depth + 1);
            out += indent + "</array>\n";
            break;
        case Kind::Dictionary:
            if (entries_.empty()) {
                out += indent + "<dict/>\n";
                break;
            }
            out += indent + "<dict>\n";
            // A key and its value are siblings, both one tab deeper than the dict: {"n": 5} at
            // depth 0 gives a key line and an integer line, each with one tab.
            for (const auto& [key, value] : entries_) {
                out += indent + "\t<key>";
                escapeInto(out, key);
                out += "</key>\n";
                value.write(out, depth + 1);
            }
            out += indent + "</dict>\n";
            break;
    }
}

std::string PlistValue::toXml() const {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    write(out, 0);
    out += "</plist>\n";
    return out;
}

}  // namespace rvc
