/*
 * Builds JSON text by appending to a single string: each serialize() starts an empty one and
 * append_to() hands it down through values, arrays and objects, so nested containers need no
 * strings of their own. Texts and keys share one escaping routine, which does not check their
 * encoding. Repairing UTF-8 is a separate step that no writer here calls, so a caller who needs
 * valid UTF-8 applies well_formed_utf8 to a text before storing it.
 */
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
        // Where plain char is signed, a byte such as 0xC3 would be negative, pass the test for
        // control characters and index kHex out of range.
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

// The length of the well-formed UTF-8 sequence at text[at], or 0 when it is ill-formed, with
// the length of its maximal ill-formed subpart in *bad.
size_t sequence_at(const std::string& text, size_t at, size_t* bad) {
    // *bad is written only when the result is 0; after a well-formed sequence it keeps its old
    // value.
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80;  // the range of the byte after the lead; later ones are 80..BF
    unsigned char high = 0xBF;
    // 80..BF are continuation bytes and C0 and C1 could only begin overlong forms, so these leads,
    // like F5..FF, reach the last branch and count as one bad byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong form
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        *bad = 1;
        return 0;
    }
    // i counts the bytes accepted so far, lead included, so a failed sequence always reports at
    // least 1 and the caller moves on. In E2 82 41 the 41 is refused at i = 2: two bytes are bad,
    // and 41 is examined again as a lead.
    size_t i = 1;
    for (; i < length && at + i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (byte < low || byte > high) {
            break;
        }
        // The narrowed range holds for the second byte only; without this reset E0 A0 80 would
        // fail, as 80 is below A0.
        low = 0x80;
        high = 0xBF;
    }
    if (i == length) {
        return length;
    }
    *bad = i;
    return 0;
}

}  // namespace

std::string well_formed_utf8(std::string text) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    size_t kept = 0;  // where the well-formed bytes not yet copied to out begin
    size_t at = 0;
    size_t bad = 0;
    while (at < text.size()) {
        const size_t length = sequence_at(text, at, &bad);
        if (length > 0) {
            at += length;
            continue;
        }
        // Well-formed bytes are copied in runs. For 61 FF 62 the run "a" is copied at the FF, the
        // replacement follows, kept becomes 2, and "b" is copied after the loop.
        out.append(text, kept, at - kept);
        out += kReplacement;
        at += bad;
        kept = at;
    }
    // Each replacement moves kept to at least 1, so zero proves that there was none.
    if (kept == 0) {
        return text;  // the common case: nothing replaced, nothing copied
    }
    // When the text ends in a bad sequence, kept equals its size and this appends nothing.
    out.append(text, kept, std::string::npos);
    return out;
}

JsonValue::JsonValue() : kind(kNull), intKind(kNotInteger), scalar{} {}

JsonValue::JsonValue(bool value) : kind(kBool), intKind(kNotInteger), scalar{} {
    scalar.boolean = value;
}

JsonValue::JsonValue(int value) : JsonValue(static_cast<long long>(value)) {}
JsonValue::JsonValue(long value) : JsonValue(static_cast<long long>(value)) {}
JsonValue::JsonValue(long long value) : kind(kInteger), intKind(kSigned), scalar{} {
    // A negative value is stored as its 64-bit two's complement pattern; append_to casts it back
    // by intKind, so -1 does not print as 18446744073709551615.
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

// Without this overload a string literal would convert to bool in preference to std::string, and
// be written as true.
JsonValue::JsonValue(const char* value)
    : kind(kText), intKind(kNotInteger), scalar{}, text(value ? value : "") {}

JsonValue::JsonValue(const std::string& value)
    : kind(kText), intKind(kNotInteger), scalar{}, text(value) {}

// Later pushes to the source do not show here, and pushing an array into itself adds a snapshot,
// not a cycle: [1] becomes [1,[1]]. Containers nested inside the items are still shared.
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
            // %f keeps six decimals: 0.1 is written as 0.100000 and 0.0000001 as 0.000000.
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
    // Reached by a null value, and by an array or object kind whose pointer is empty, which the
    // public fields allow.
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
            // The brackets appear only at the top level: 5 alone gives [5], but as an item of an
            // array it stays 5.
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

// A head start, not a limit: the first sixteen pushes need no reallocation.
JsonArray::JsonArray() { items.reserve(16); }

void JsonArray::push(const JsonValue& value) { items.push_back(value); }

void JsonArray::append_to(std::string& out) const {
    out += '[';
    for (size_t i = 0; i < items.size(); ++i) {
        // The comma goes before each item but the first, so an empty array gives [] and no comma
        // trails.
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
    // No search for an equal key is made; the value's array or object, if it has one, is shared
    // with the caller's value, not cloned.
    members.emplace_back(std::move(key), value);
}

void JsonSeqObject::append_to(std::string& out) const {
    out += '{';
    for (size_t i = 0; i < members.size(); ++i) {
        if (i) out += ',';
        // Keys are escaped just as texts are, so a quotation mark in a key cannot end it early.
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
