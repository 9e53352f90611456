// hostcore's XML reader: a cursor over the child elements of one element.
#pragma once
#include <cstddef>
#include <memory>

class XmlReader {
public:
    XmlReader();
    ~XmlReader();

    // Parse a document (not necessarily zero-terminated). False on malformed XML.
    bool Parse(const char* text, size_t size);
    // Move to the first child of the element at `path` ("start_info/" or
    // "a/b/"); false when there is no such element or it has no children.
    bool Find(const char* path);
    // Step to the next sibling; 0 when there is none (the cursor stays put).
    int Next();
    // The current element's name ("" when there is none).
    const char* GetName() const;
    // The current element's text as one integer (0 when it is not a number).
    int GetInt() const;
    // Up to `count` values from the element's text, separated by white space
    // or commas; returns how many were read. Missing values are left as they are.
    int GetIntArray(int* out, int count) const;
    int GetFloatArray(float* out, int count) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
