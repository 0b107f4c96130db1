// A small write-only JSON text builder: values, arrays and insertion-ordered objects, written
// as compact JSON text (no whitespace). Texts and keys are escaped as RFC 8259 requires.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bjsonstr {

class JsonArray;
class JsonSeqObject;

class ISerializable {
public:
    virtual std::string serialize() const = 0;
    virtual ~ISerializable() = default;
};

// One JSON value of any kind, fixed when constructed. A copy shares the source's array or
// object; a value made from a container holds a copy of that container.
class JsonValue : public ISerializable {
public:
    enum Kind : uint32_t { kNull = 0, kBool = 1, kInteger = 2, kDouble = 3, kText = 4,
                           kArray = 5, kObject = 6 };
    enum IntKind : uint32_t { kNotInteger = 0, kSigned = 1, kUnsigned = 2 };

    JsonValue();
    JsonValue(bool value);
    JsonValue(int value);
    JsonValue(long value);
    JsonValue(long long value);
    JsonValue(unsigned int value);
    JsonValue(unsigned long value);
    JsonValue(unsigned long long value);
    JsonValue(double value);
    JsonValue(const char* value);  // a null pointer gives the empty text
    JsonValue(const std::string& value);
    JsonValue(const JsonArray& value);
    JsonValue(const JsonSeqObject& value);
    JsonValue(const JsonValue&) = default;
    JsonValue& operator=(const JsonValue&) = default;
    ~JsonValue() override = default;

    // The value as a whole text: scalars and texts as a one-element array, null as {}.
    std::string serialize() const override;
    // The value as an array item or object member.
    std::string _raw_value_serialize() const;

    uint32_t kind;
    uint32_t intKind;
    union {
        bool boolean;
        uint64_t integer;  // sign-extended when signed, zero-extended when unsigned
        double real;
    } scalar;
    std::string text;
    std::shared_ptr<JsonArray> array;
    std::shared_ptr<JsonSeqObject> object;

private:
    void append_to(std::string& out) const;
    friend class JsonArray;
    friend class JsonSeqObject;
};

class JsonArray : public ISerializable {
public:
    JsonArray();
    void push(const JsonValue& value);
    std::string serialize() const override;
    ~JsonArray() override = default;

    std::vector<JsonValue> items;

private:
    void append_to(std::string& out) const;
    friend class JsonValue;
};

// An object whose members keep their insertion order; a key inserted twice is written twice.
class JsonSeqObject : public ISerializable {
public:
    void insert(std::string key, const JsonValue& value);
    std::string serialize() const override;
    ~JsonSeqObject() override = default;

    std::vector<std::pair<std::string, JsonValue>> members;

private:
    void append_to(std::string& out) const;
    friend class JsonValue;
};

// The text as well-formed UTF-8, for JSON that goes to another system: valid 1- to 4-byte
// sequences are kept, and each maximal ill-formed subpart (a stray byte, a truncated, overlong
// or surrogate sequence) becomes one U+FFFD, as Unicode's recommended practice counts them.
std::string well_formed_utf8(std::string text);

}  // namespace bjsonstr
