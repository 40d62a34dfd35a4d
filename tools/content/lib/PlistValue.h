// A property-list value being written: string, integer, real, boolean, array or dictionary
// (keys kept in the order they were added), and its XML form, the one the game's reader and
// every plist tool take.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace rvc {

class PlistValue {
public:
    enum class Kind { String, Integer, Real, Boolean, Array, Dictionary };

    PlistValue() : kind_(Kind::Dictionary) {}
    static PlistValue string(std::string text);
    static PlistValue integer(int64_t number);
    static PlistValue real(double number);
    static PlistValue boolean(bool flag);
    static PlistValue array();
    static PlistValue dictionary();
    // JSON objects become dictionaries (member order kept), arrays arrays, whole numbers
    // integers, other numbers reals; null has no plist form and throws std::invalid_argument.
    static PlistValue fromJson(const nlohmann::ordered_json& json);

    Kind kind() const { return kind_; }
    // Appends to an array.
    PlistValue& push(PlistValue value);
    // Adds or replaces a dictionary entry; returns the stored value.
    PlistValue& set(const std::string& key, PlistValue value);

    // The complete document, XML declaration and DOCTYPE included.
    std::string toXml() const;

private:
    void write(std::string& out, int depth) const;

    Kind kind_;
    std::string text_;
    int64_t integer_ = 0;
    double real_ = 0;
    bool boolean_ = false;
    std::vector<PlistValue> items_;
    std::vector<std::pair<std::string, PlistValue>> entries_;
};

}  // namespace rvc
