// The tagged value the game's tables and profile are built from. Every kind converts to every
// other reading: a text that is not a number reads as 0 (leading digits as atoi reads them), and
// numbers have one string form, so the integer 3 and the text "3" compare equal by string form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace rv {

class Variant;
using VariantList = std::vector<Variant>;
using VariantMap = std::unordered_map<std::string, Variant>;
using VariantIntMap = std::unordered_map<int, Variant>;

class Variant {
public:
    enum class Type { None, Byte, Integer, Float, Double, Boolean, String, List, Map, IntKeyMap };

    Variant() = default;
    Variant(unsigned char v);
    Variant(int v);
    Variant(float v);
    Variant(double v);
    Variant(bool v);
    Variant(const char* v);
    Variant(std::string v);
    Variant(VariantList v);
    Variant(VariantMap v);
    Variant(VariantIntMap v);

    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::None; }

    unsigned char asByte() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    // Numbers in their shortest form ("3", "1.5"), booleans as "true"/"false", containers as "".
    std::string asString() const;

    // Copies of the containers; an empty container when the value holds another kind.
    VariantList asValueVector() const;
    VariantMap asValueMap() const;
    VariantIntMap asIntKeyMap() const;

    // References into the held container. Calling one on another kind is a programming error
    // (asserted); release builds get a shared empty container.
    VariantList& asValueVectorRef();
    const VariantList& asValueVectorRef() const;
    VariantMap& asValueMapRef();
    const VariantMap& asValueMapRef() const;
    VariantIntMap& asIntKeyMapRef();
    const VariantIntMap& asIntKeyMapRef() const;

    // Same kind and same content (containers compared deeply).
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

    // A readable multi-line dump for logs and the developer tools.
    std::string getDescription() const;

    static const Variant Null;

private:
    void clear();
    void copyFrom(const Variant& other);

    Type type_ = Type::None;
    union {
        unsigned char byte_;
        int int_;
        float float_;
        double double_;
        bool bool_;
    } scalar_{};
    std::string string_;
    std::unique_ptr<VariantList> list_;
    std::unique_ptr<VariantMap> map_;
    std::unique_ptr<VariantIntMap> intMap_;
};

}  // namespace rv
