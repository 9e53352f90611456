/*
 * Parses an XML text with tinyxml2 and reads it through one cursor on the current element. Parse
 * must succeed first, and it leaves the cursor unset. Find then puts it on the first child of the
 * element at a path and Next steps through the siblings, while Rewind and NextInDocument walk the
 * whole document from the top element. The getters read the cursor's text afresh on each call,
 * splitting it into tokens for numbers, and give empty or zero results when no element is
 * selected.
 */
#include "host/XmlReader.h"

#include <tinyxml2.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <string>

#include "host/Console.h"
#include "hostcore/IntegerText.h"

struct XmlReader::Impl {
    tinyxml2::XMLDocument doc;
    bool parsed = false;
    // Points into `doc`, so it must be dropped before the document is cleared.
    const tinyxml2::XMLElement* cursor = nullptr;
    bool end = false;
};

namespace {
// Runs of separators count as one: "1,,2" holds two tokens, not an empty one between.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

// Splits an element's text into tokens, one call per token.
class TokenCursor {
public:
    explicit TokenCursor(const char* text) : p_(text ? text : "") {}
    bool NextToken(const char** begin, const char** end) {
        while (*p_ && IsSeparator(*p_)) ++p_;
        if (!*p_) return false;
        *begin = p_;
        while (*p_ && !IsSeparator(*p_)) ++p_;
        *end = p_;
        return true;
    }
    bool AtEnd() {
        while (*p_ && IsSeparator(*p_)) ++p_;
        return !*p_;
    }

private:
    const char* p_;
};

// A decimal int, or 0x hexadecimal up to 32 bits (taken as the int of those bits).
bool ParseInt(const char* begin, const char* end, int* out) {
    IntegerText n;
    if (!ReadIntegerText(begin, end, &n)) return false;
    if (n.hex) {
        if (n.magnitude > 0xFFFFFFFFull) return false;
        const uint32_t bits = uint32_t(n.magnitude);
        *out = int(n.negative ? uint32_t(0u - bits) : bits);
        return true;
    }
    // The negative side reaches one further, to -2147483648, hence the negation in 64 bits below.
    if (n.magnitude > (n.negative ? uint64_t(INT_MAX) + 1 : uint64_t(INT_MAX))) return false;
    *out = n.negative ? int(-int64_t(n.magnitude)) : int(n.magnitude);
    return true;
}

bool ParseFloat(const char* begin, const char* end, float* out) {
    // std::from_chars takes no leading plus.
    if (begin < end && *begin == '+') ++begin;
    if (begin == end) return false;
    float v = 0;
    auto r = std::from_chars(begin, end, v);
    // The whole token must be a number in range: "1.5x" and "1e99" are refused.
    if (r.ec != std::errc() || r.ptr != end) return false;
    *out = v;
    return true;
}

const char* CursorText(const tinyxml2::XMLElement* e) { return e ? e->GetText() : nullptr; }
}  // namespace

XmlReader::XmlReader() : impl_(new Impl) {}
XmlReader::~XmlReader() {}

bool XmlReader::Parse(const char* text, size_t size) {
    impl_->cursor = nullptr;
    impl_->end = false;
    impl_->parsed = false;
    impl_->doc.Clear();
    if (!text) {
        HostPrintf("XmlReader: no document\n");
        return false;
    }
    tinyxml2::XMLError err = impl_->doc.Parse(text, size);
    // A text holding only a comment, say, parses without error but has no element to read.
    if (err == tinyxml2::XML_SUCCESS && !impl_->doc.RootElement()) err = tinyxml2::XML_ERROR_EMPTY_DOCUMENT;
    if (err != tinyxml2::XML_SUCCESS) {
        // Printed before Clear, which resets the document's error line.
        HostPrintf("XmlReader: malformed XML at line %d (%s)\n", impl_->doc.ErrorLineNum(),
                   tinyxml2::XMLDocument::ErrorIDToName(err));
        impl_->doc.Clear();
        return false;
    }
    // tinyxml2 takes text beside the top element (a declaration typed "}?xml"
    // is such text) and a second top element; neither is XML.
    int elements = 0;
    for (const tinyxml2::XMLNode* n = impl_->doc.FirstChild(); n; n = n->NextSibling()) {
        if (n->ToElement()) ++elements;
        if (!n->ToText()) continue;
        HostPrintf("XmlReader: malformed XML at line %d (text outside the top element)\n", n->GetLineNum());
        impl_->doc.Clear();
        return false;
    }
    if (elements > 1) {
        HostPrintf("XmlReader: malformed XML (more than one top element)\n");
        impl_->doc.Clear();
        return false;
    }
    impl_->parsed = true;
    return true;
}

// Takes the first match at each level without backtracking. An empty name, as in "/a" or "a//b",
// fails, but "a/" works as "a". A failed call leaves no element selected.
bool XmlReader::Find(const char* path) {
    impl_->cursor = nullptr;
    impl_->end = false;
    if (!impl_->parsed || !path) return false;
    const tinyxml2::XMLNode* node = &impl_->doc;
    const char* p = path;
    while (*p) {
        const char* slash = std::strchr(p, '/');
        std::string name = slash ? std::string(p, size_t(slash - p)) : std::string(p);
        if (name.empty()) return false;
        node = node->FirstChildElement(name.c_str());
        if (!node) return false;
        if (!slash) break;
        p = slash + 1;
    }
    if (node == &impl_->doc) return false;  // empty path
    impl_->cursor = node->FirstChildElement();
    return impl_->cursor != nullptr;
}

// At the last sibling this returns 0 and keeps the cursor there, so the getters still read that
// element.
int XmlReader::Next() {
    if (!impl_->cursor) return 0;
    const tinyxml2::XMLElement* next = impl_->cursor->NextSiblingElement();
    if (!next) return 0;
    impl_->cursor = next;
    return 1;
}

void XmlReader::Rewind() {
    impl_->cursor = impl_->parsed ? impl_->doc.RootElement() : nullptr;
    impl_->end = !impl_->cursor;
}

// Goes in document order: a, b, c, d for <a><b><c/></b><d/></a>.
int XmlReader::NextInDocument() {
    const tinyxml2::XMLElement* at = impl_->cursor;
    if (!at) {
        impl_->end = true;
        return 0;
    }
    if (const tinyxml2::XMLElement* child = at->FirstChildElement()) {
        impl_->cursor = child;
        return 1;
    }
    // With no child, climbs until an ancestor has a next sibling. The top element's parent is the
    // document, not an element, which ends the climb.
    for (; at; at = at->Parent() ? at->Parent()->ToElement() : nullptr) {
        if (const tinyxml2::XMLElement* next = at->NextSiblingElement()) {
            impl_->cursor = next;
            return 1;
        }
    }
    impl_->cursor = nullptr;
    impl_->end = true;
    return 0;
}

// Find and Next never set `end`, so their loops must test the return value instead.
bool XmlReader::IsEnd() const { return impl_->end || !impl_->parsed; }

const char* XmlReader::GetName() const { return impl_->cursor ? impl_->cursor->Name() : ""; }

// The pointer belongs to the document and dies with the next Parse.
const char* XmlReader::GetText() const {
    const char* text = CursorText(impl_->cursor);
    return text ? text : "";
}

int XmlReader::GetInt() const {
    int v = 0;
    return GetInt(&v) ? v : 0;
}

// Needs exactly one token: "5," passes, "5 6" fails, and a failure leaves `out` untouched.
bool XmlReader::GetInt(int* out) const {
    TokenCursor tokens(CursorText(impl_->cursor));
    const char *begin, *end;
    int v = 0;
    if (!out || !tokens.NextToken(&begin, &end) || !ParseInt(begin, end, &v) || !tokens.AtEnd()) return false;
    *out = v;
    return true;
}

// Counts tokens whether or not they are numbers, so an array read may return fewer.
int XmlReader::GetValueCount() const {
    TokenCursor tokens(CursorText(impl_->cursor));
    const char *begin, *end;
    int n = 0;
    while (tokens.NextToken(&begin, &end)) ++n;
    return n;
}

// Stops at the first bad token: "1 2 x 4" returns 2 and leaves the later slots as they were.
int XmlReader::GetIntArray(int* out, int count) const {
    if (!out) return 0;
    TokenCursor tokens(CursorText(impl_->cursor));
    const char *begin, *end;
    int n = 0;
    while (n < count && tokens.NextToken(&begin, &end) && ParseInt(begin, end, &out[n])) ++n;
    return n;
}

int XmlReader::GetFloatArray(float* out, int count) const {
    if (!out) return 0;
    TokenCursor tokens(CursorText(impl_->cursor));
    const char *begin, *end;
    int n = 0;
    while (n < count && tokens.NextToken(&begin, &end) && ParseFloat(begin, end, &out[n])) ++n;
    return n;
}
