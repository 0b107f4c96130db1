#include "bjsonstr.h"

#include <cstdio>

namespace bjsonstr {

namespace {

// The text between double quotes, escaped as RFC 8259 requires; bytes of 0x20 and above other
// than the quotation mark and the reverse solidus (UTF-8 sequences included) pass unchanged.
void append_quoted(std::string& out, const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xf];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

}  // namespace

JsonValue::JsonValue() : kind(kNull), intKind(kNotInteger), scalar{} {}

JsonValue::JsonValue(bool value) : kind(kBool), intKind(kNotInteger), scalar{} {
    scalar.boolean = value;
}

JsonValue::JsonValue(int value) : JsonValue(static_cast<long long>(value)) {}
JsonValue::JsonValue(long value) : JsonValue(static_cast<long long>(value)) {}
JsonValue::JsonValue(long long value) : kind(kInteger), intKind(kSigned), scalar{} {
    scalar.integer = static_cast<uint64_t>(value);
}

JsonValue::JsonValue(unsigned int value) : JsonValue(static_cast<unsigned long long>(value)) {}
JsonValue::JsonValue(unsigned long value) : JsonValue(static_cast<unsigned long long>(value)) {}
JsonValue::JsonValue(unsigned long long value) : kind(kInteger), intKind(kUnsigned), scalar{} {
    scalar.integer = value;
}

JsonValue::JsonValue(double value) : kind(kDouble), intKind(kNotInteger), scalar{} {
    scalar.real = value;
}

JsonValue::JsonValue(const char* value)
    : kind(kText), intKind(kNotInteger), scalar{}, text(value ? value : "") {}

JsonValue::JsonValue(const std::string& value)
    : kind(kText), intKind(kNotInteger), scalar{}, text(value) {}

JsonValue::JsonValue(const JsonArray& value)
    : kind(kArray), intKind(kNotInteger), scalar{}, array(std::make_shared<JsonArray>(value)) {}

JsonValue::JsonValue(const JsonSeqObject& value)
    : kind(kObject),
      intKind(kNotInteger),
      scalar{},
      object(std::make_shared<JsonSeqObject>(value)) {}

void JsonValue::append_to(std::string& out) const {
    char number[400];  // %f of the largest double is 316 characters
    switch (kind) {
        case kBool:
            out += scalar.boolean ? "true" : "false";
            return;
        case kInteger:
            if (intKind == kSigned) {
                snprintf(number, sizeof number, "%lld", static_cast<long long>(scalar.integer));
            } else {
                snprintf(number, sizeof number, "%llu",
                         static_cast<unsigned long long>(scalar.integer));
            }
            out += number;
            return;
        case kDouble:
            snprintf(number, sizeof number, "%f", scalar.real);
            out += number;
            return;
        case kText:
            append_quoted(out, text);
            return;
        case kArray:
            if (array) {
                array->append_to(out);
                return;
            }
            break;
        case kObject:
            if (object) {
                object->append_to(out);
                return;
            }
            break;
    }
    out += "{}";
}

std::string JsonValue::_raw_value_serialize() const {
    std::string out;
    append_to(out);
    return out;
}

std::string JsonValue::serialize() const {
    switch (kind) {
        case kBool:
        case kInteger:
        case kDouble:
        case kText: {
            std::string out = "[";
            append_to(out);
            out += ']';
            return out;
        }
        case kArray:
        case kObject:
            return _raw_value_serialize();
        default:
            return "{}";
    }
}

JsonArray::JsonArray() { items.reserve(16); }

void JsonArray::push(const JsonValue& value) { items.push_back(value); }

void JsonArray::append_to(std::string& out) const {
    out += '[';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        items[i].append_to(out);
    }
    out += ']';
}

std::string JsonArray::serialize() const {
    std::string out;
    append_to(out);
    return out;
}

void JsonSeqObject::insert(std::string key, const JsonValue& value) {
    members.emplace_back(std::move(key), value);
}

void JsonSeqObject::append_to(std::string& out) const {
    out += '{';
    for (size_t i = 0; i < members.size(); ++i) {
        if (i) out += ',';
        append_quoted(out, members[i].first);
        out += ':';
        members[i].second.append_to(out);
    }
    out += '}';
}

std::string JsonSeqObject::serialize() const {
    std::string out;
    append_to(out);
    return out;
}

}  // namespace bjsonstr
