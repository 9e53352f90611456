/*
 * Turns message sources into keyed texts, packs these into a binary file and reads such a file
 * back. Parse appends to the caller's list, so several sources can be gathered in one list and
 * checked against each other for equal keys. Write sorts the finished list and lays out header,
 * records and text bytes. Read accepts strictly rising keys alone, which Write yields when the
 * keys are distinct, as Parse keeps them in a list it fills. Labels are not stored, so they come
 * back empty.
 */
#include "hostcore/MessageFile.h"

#include <algorithm>
#include <cctype>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"

namespace MessageFile {
namespace {
bool IsLabelChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
}  // namespace

// "@XXXXXXXX" (eight hex digits) is a text known by its key only;
// "@XXXXXXXX+DDDD" the key continued with the digits as written, the key
// NameHashAppendNumber gives for that number and count of digits (the one
// GetMessageTextNumbered looks up).
bool ParseKeyLabel(const std::string& label, uint32_t* key) {
    // The first character is skipped unchecked, as Parse calls this for labels that start with
    // '@'. In "@0000000A+0012" the '+' is at 9, so eight characters are taken as hex.
    const size_t plus = label.find('+');
    const std::string hex = label.substr(1, plus == std::string::npos ? std::string::npos : plus - 1);
    if (hex.size() != 8 || !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(uint8_t(c)); }))
        return false;
    uint32_t value = uint32_t(std::stoul(hex, nullptr, 16));
    if (plus != std::string::npos) {
        const std::string digits = label.substr(plus + 1);
        // Ten digits at most keep stoull from throwing on overflow, and the empty test has to come
        // before it too. Ten digits can still pass 32 bits: 4294967296 is refused.
        if (digits.empty() || digits.size() > 10 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(uint8_t(c)); }) ||
            std::stoull(digits) > 0xFFFFFFFFull)
            return false;
        // The digit count is passed beside the number because leading zeros matter: "+12" gives 12
        // with 2 digits, "+0012" gives 12 with 4.
        value = NameHashAppendNumber(value, uint32_t(std::stoull(digits)), int(digits.size()));
    }
    *key = value;
    return true;
}

bool Parse(const std::string& source, std::vector<Text>* out, std::vector<std::string>* errors) {
    // The list may already hold errors of earlier sources, so success means that none were added
    // here.
    const size_t before = errors->size();
    size_t at = 0;
    for (int line = 1; at <= source.size(); ++line) {
        size_t end = source.find('\n', at);
        if (end == std::string::npos) end = source.size();
        std::string row = source.substr(at, end - at);
        at = end + 1;
        if (!row.empty() && row.back() == '\r') row.pop_back();
        size_t i = row.find_first_not_of(" \t");
        if (i == std::string::npos || row[i] == '#') continue;
        const size_t labelEnd = row.find_first_of(" \t", i);
        const std::string label = row.substr(i, labelEnd == std::string::npos ? std::string::npos : labelEnd - i);
        auto fail = [&](const std::string& why) { errors->push_back(std::to_string(line) + ": " + why); };
        uint32_t key = 0;
        if (!label.empty() && label[0] == '@') {
            if (!ParseKeyLabel(label, &key)) {
                fail("\"" + label + "\" is not a key (@XXXXXXXX or @XXXXXXXX+N)");
                continue;
            }
        } else if (label.size() > kMaxLabel || !std::all_of(label.begin(), label.end(), IsLabelChar)) {
            fail("\"" + label + "\" is not a label");
            continue;
        } else {
            key = HashName(label.c_str());
        }
        std::string text;
        const size_t t = labelEnd == std::string::npos ? std::string::npos : row.find_first_not_of(" \t", labelEnd);
        bool ok = true;
        for (size_t k = t; k != std::string::npos && k < row.size(); ++k) {
            // A zero byte would cut the text short, since Read takes each text up to its first
            // zero.
            if (row[k] == '\0') ok = false;
            if (row[k] != '\\') {
                text += row[k];
                continue;
            }
            // A backslash that ends the row gets '\0' here and so fails like an unknown escape.
            const char next = k + 1 < row.size() ? row[k + 1] : '\0';
            if (next == 'n')
                text += '\n';
            else if (next == '\\')
                text += '\\';
            else
                ok = false;
            ++k;
        }
        if (!ok || text.empty()) {
            fail("label " + label + " has no text, a zero byte or an unknown escape");
            continue;
        }
        // Keys are compared, not labels: two labels may hash alike, or an "@" label may spell the
        // key of a named one.
        const auto same = std::find_if(out->begin(), out->end(), [&](const Text& x) { return x.key == key; });
        if (same != out->end()) {
            fail("label " + label + (same->label == label ? " is given twice" : " has the key of " + same->label));
            continue;
        }
        out->push_back(Text{key, label, text});
    }
    if (out->size() > kMaxTexts) errors->push_back("more than " + std::to_string(kMaxTexts) + " texts");
    return errors->size() == before;
}

// The list is taken by value, so sorting leaves the caller's order alone. Texts "Hi" and "Yes" get
// offsets 0 and 3 and 7 text bytes, 16 + 2 * 8 + 7 = 39 bytes in all.
std::vector<uint8_t> Write(std::vector<Text> texts) {
    std::sort(texts.begin(), texts.end(), [](const Text& a, const Text& b) { return a.key < b.key; });
    std::string blob;
    std::vector<uint8_t> out(kHeaderSize + kRecordSize * texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        WriteU32LE(out.data() + kHeaderSize + kRecordSize * i, texts[i].key);
        WriteU32LE(out.data() + kHeaderSize + kRecordSize * i + 4, uint32_t(blob.size()));
        blob += texts[i].text;
        blob += '\0';
    }
    WriteU32LE(out.data(), kMagic);
    WriteU32LE(out.data() + 4, kVersion);
    WriteU32LE(out.data() + 8, uint32_t(texts.size()));
    WriteU32LE(out.data() + 12, uint32_t(blob.size()));
    out.insert(out.end(), blob.begin(), blob.end());
    return out;
}

bool Read(const uint8_t* data, size_t size, std::vector<Text>* out, std::string* why) {
    out->clear();
    if (!data || size < kHeaderSize || ReadU32LE(data) != kMagic) return *why = "not a message file", false;
    if (ReadU32LE(data + 4) != kVersion) return *why = "version " + std::to_string(ReadU32LE(data + 4)), false;
    const uint32_t count = ReadU32LE(data + 8), textSize = ReadU32LE(data + 12);
    // The sum is made in 64 bits because a large text size could wrap a 32-bit one and seem to
    // match.
    if (count > kMaxTexts || uint64_t(kHeaderSize) + uint64_t(kRecordSize) * count + textSize != size)
        return *why = "its counts do not match its size of " + std::to_string(size) + " bytes", false;
    const uint8_t* texts = data + kHeaderSize + size_t(kRecordSize) * count;
    // With a zero as the last byte, a string begun at any offset below textSize ends inside the
    // data.
    if (count > 0 && (textSize == 0 || texts[textSize - 1] != 0)) return *why = "its last text is not ended", false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = data + kHeaderSize + size_t(kRecordSize) * i;
        const uint32_t key = ReadU32LE(r), offset = ReadU32LE(r + 4);
        // Equal keys are refused too. A failure in this loop leaves the earlier records in `out`,
        // so callers must go by the result.
        if (i > 0 && key <= out->back().key) return *why = "its keys are not in rising order", false;
        if (offset >= textSize) return *why = "text " + std::to_string(i) + " lies outside the file", false;
        out->push_back(Text{key, std::string(), std::string(reinterpret_cast<const char*>(texts + offset))});
    }
    return true;
}
}  // namespace MessageFile
