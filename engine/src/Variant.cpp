/*
 * Holds one value of several possible kinds, with type_ telling which storage is in use. Numbers
 * and booleans live in scalar_, text in string_, and the three containers behind owning pointers
 * that stay null for other kinds. The scalar readers convert between numbers, booleans and text,
 * while the container readers only hand out a container that is really there and otherwise an
 * empty one. Copies are deep, and a moved-from value becomes None. Comparison and the printed
 * description branch on the tag too, so tag and storage must change together.
 */
#include "engine/Variant.h"

#include <cassert>
#include <charconv>
#include <cstdlib>
#include <sstream>

namespace rv {

const Variant Variant::Null;

namespace {

// Without a precision argument to_chars writes the fewest digits that read back as the same value,
// so 0.1f gives 0.1 and not 0.10000000149. It adds no terminator, hence the string is cut at
// result.ptr; 64 bytes is more than a float or double needs in this form.
template <typename T>
std::string shortest(T value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

Variant::Variant(unsigned char v) : type_(Type::Byte) { scalar_.byte_ = v; }
Variant::Variant(int v) : type_(Type::Integer) { scalar_.int_ = v; }
Variant::Variant(float v) : type_(Type::Float) { scalar_.float_ = v; }
Variant::Variant(double v) : type_(Type::Double) { scalar_.double_ = v; }
Variant::Variant(bool v) : type_(Type::Boolean) { scalar_.bool_ = v; }
// A null pointer becomes empty text, because building a std::string from null is undefined.
Variant::Variant(const char* v) : type_(Type::String), string_(v ? v : "") {}
Variant::Variant(std::string v) : type_(Type::String), string_(std::move(v)) {}
Variant::Variant(VariantList v) : type_(Type::List), list_(std::make_unique<VariantList>(std::move(v))) {}
Variant::Variant(VariantMap v) : type_(Type::Map), map_(std::make_unique<VariantMap>(std::move(v))) {}
Variant::Variant(VariantIntMap v)
    : type_(Type::IntKeyMap), intMap_(std::make_unique<VariantIntMap>(std::move(v))) {}

Variant::Variant(const Variant& other) { copyFrom(other); }

Variant::Variant(Variant&& other) noexcept
    : type_(other.type_),
      scalar_(other.scalar_),
      string_(std::move(other.string_)),
      list_(std::move(other.list_)),
      map_(std::move(other.map_)),
      intMap_(std::move(other.intMap_)) {
    // The moved-from pointers are null now, so a source still tagged as a container would make
    // operator== dereference null.
    other.type_ = Type::None;
}

Variant& Variant::operator=(const Variant& other) {
    if (this != &other) {
        // The copy is finished before anything in this object changes. If copying throws, the old
        // value survives, and a value may be assigned from an element of its own list, which would
        // otherwise be freed while being read.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
    // Without this check a self-move would end by tagging the value None.
    if (this != &other) {
        type_ = other.type_;
        scalar_ = other.scalar_;
        string_ = std::move(other.string_);
        list_ = std::move(other.list_);
        map_ = std::move(other.map_);
        intMap_ = std::move(other.intMap_);
        other.type_ = Type::None;
    }
    return *this;
}

Variant::~Variant() = default;

// Leaves scalar_ as it was; the readers and operator== ignore it once the tag is None.
void Variant::clear() {
    type_ = Type::None;
    string_.clear();
    list_.reset();
    map_.reset();
    intMap_.reset();
}

// Starts by clearing, so other must not be this same object. Nested containers are cloned through
// the Variant copy constructor, which comes back here for each element.
void Variant::copyFrom(const Variant& other) {
    clear();
    type_ = other.type_;
    scalar_ = other.scalar_;
    string_ = other.string_;
    if (other.list_) list_ = std::make_unique<VariantList>(*other.list_);
    if (other.map_) map_ = std::make_unique<VariantMap>(*other.map_);
    if (other.intMap_) intMap_ = std::make_unique<VariantIntMap>(*other.intMap_);
}

// Goes through asInt and keeps the low eight bits: 300 becomes 44 and -1 becomes 255.
unsigned char Variant::asByte() const { return static_cast<unsigned char>(asInt()); }

int Variant::asInt() const {
    switch (type_) {
        case Type::Byte: return scalar_.byte_;
        case Type::Integer: return scalar_.int_;
        // The cast drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2.
        case Type::Float: return static_cast<int>(scalar_.float_);
        case Type::Double: return static_cast<int>(scalar_.double_);
        case Type::Boolean: return scalar_.bool_ ? 1 : 0;
        // Reads the leading number and ignores the rest: "12px" gives 12, and text without a
        // number gives 0.
        case Type::String: return std::atoi(string_.c_str());
        default: return 0;
    }
}

// A large Integer can lose its last digits here: 16777217 comes back as 16777216.
float Variant::asFloat() const { return static_cast<float>(asDouble()); }

double Variant::asDouble() const {
    switch (type_) {
        case Type::Byte: return scalar_.byte_;
        case Type::Integer: return scalar_.int_;
        case Type::Float: return scalar_.float_;
        case Type::Double: return scalar_.double_;
        case Type::Boolean: return scalar_.bool_ ? 1.0 : 0.0;
        case Type::String: return std::atof(string_.c_str());
        default: return 0.0;
    }
}

bool Variant::asBool() const {
    switch (type_) {
        case Type::Byte: return scalar_.byte_ != 0;
        case Type::Integer: return scalar_.int_ != 0;
        case Type::Float: return scalar_.float_ != 0.0f;
        case Type::Double: return scalar_.double_ != 0.0;
        case Type::Boolean: return scalar_.bool_;
        // Only these three spellings are false, and case matters, so "False" and "0.0" both count
        // as true although asDouble reads each as 0.
        case Type::String: return !(string_.empty() || string_ == "0" || string_ == "false");
        default: return false;
    }
}

std::string Variant::asString() const {
    switch (type_) {
        case Type::Byte: return std::to_string(scalar_.byte_);
        case Type::Integer: return std::to_string(scalar_.int_);
        case Type::Float: return shortest(scalar_.float_);
        case Type::Double: return shortest(scalar_.double_);
        case Type::Boolean: return scalar_.bool_ ? "true" : "false";
        case Type::String: return string_;
        // None and the containers have no text form here; getDescription prints them.
        default: return "";
    }
}

// These three return copies, so changing the result leaves the Variant alone. The Ref versions
// below avoid the copy.
VariantList Variant::asValueVector() const { return list_ ? *list_ : VariantList{}; }
VariantMap Variant::asValueMap() const { return map_ ? *map_ : VariantMap{}; }
VariantIntMap Variant::asIntKeyMap() const { return intMap_ ? *intMap_ : VariantIntMap{}; }

namespace {
// Fallbacks that the Ref accessors return for a value of another kind when asserts are compiled
// out. All Variants share them, so they are no place to keep data.
VariantList emptyList;
VariantMap emptyMap;
VariantIntMap emptyIntMap;
}  // namespace

VariantList& Variant::asValueVectorRef() {
    assert(list_ && "Variant is not a list");
    // Clearing first drops whatever an earlier caller wrote into the shared list.
    return list_ ? *list_ : (emptyList.clear(), emptyList);
}
const VariantList& Variant::asValueVectorRef() const {
    assert(list_ && "Variant is not a list");
    return list_ ? *list_ : emptyList;
}
VariantMap& Variant::asValueMapRef() {
    assert(map_ && "Variant is not a map");
    return map_ ? *map_ : (emptyMap.clear(), emptyMap);
}
const VariantMap& Variant::asValueMapRef() const {
    assert(map_ && "Variant is not a map");
    return map_ ? *map_ : emptyMap;
}
VariantIntMap& Variant::asIntKeyMapRef() {
    assert(intMap_ && "Variant is not an integer-keyed map");
    return intMap_ ? *intMap_ : (emptyIntMap.clear(), emptyIntMap);
}
const VariantIntMap& Variant::asIntKeyMapRef() const {
    assert(intMap_ && "Variant is not an integer-keyed map");
    return intMap_ ? *intMap_ : emptyIntMap;
}

bool Variant::operator==(const Variant& other) const {
    // Kinds are never converted for comparison: Integer 1 and Double 1.0 are unequal.
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::None: return true;
        case Type::Byte: return scalar_.byte_ == other.scalar_.byte_;
        case Type::Integer: return scalar_.int_ == other.scalar_.int_;
        case Type::Float: return scalar_.float_ == other.scalar_.float_;
        case Type::Double: return scalar_.double_ == other.scalar_.double_;
        case Type::Boolean: return scalar_.bool_ == other.scalar_.bool_;
        case Type::String: return string_ == other.string_;
        // Compares contents, not pointers, and nested values recursively. The dereference relies
        // on a container tag coming with a non-null pointer, as the constructors arrange.
        case Type::List: return *list_ == *other.list_;
        case Type::Map: return *map_ == *other.map_;
        case Type::IntKeyMap: return *intMap_ == *other.intMap_;
    }
    return false;
}

namespace {

// Prints a value recursively, two spaces per level. The caller indents the line a value starts on,
// so describe only indents its items and its closing bracket. At depth 1 the items get four spaces
// and the bracket two.
void describe(const Variant& value, std::ostringstream& out, int depth) {
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    switch (value.getType()) {
        case Variant::Type::List:
            out << "[\n";
            for (const auto& item : value.asValueVectorRef()) {
                out << indent << "  ";
                describe(item, out, depth + 1);
                out << "\n";
            }
            out << indent << "]";
            break;
        case Variant::Type::Map:
            out << "{\n";
            for (const auto& [key, item] : value.asValueMapRef()) {
                out << indent << "  " << key << ": ";
                describe(item, out, depth + 1);
                out << "\n";
            }
            out << indent << "}";
            break;
        case Variant::Type::IntKeyMap:
            out << "{\n";
            for (const auto& [key, item] : value.asIntKeyMapRef()) {
                out << indent << "  " << key << ": ";
                describe(item, out, depth + 1);
                out << "\n";
            }
            out << indent << "}";
            break;
        case Variant::Type::String: out << '"' << value.asString() << '"'; break;
        case Variant::Type::None: out << "null"; break;
        default: out << value.asString(); break;
    }
}

}  // namespace

std::string Variant::getDescription() const {
    std::ostringstream out;
    describe(*this, out, 0);
    return out.str();
}

}  // namespace rv
