// hostcore's XML reader: a cursor over the child elements of one element.
#pragma once
#include <cstddef>
#include <memory>

class XmlReader {
public:
    XmlReader();
    ~XmlReader();

    // Parse a document (not necessarily zero-terminated). False on malformed XML;
    // the reader then holds no document.
    bool Parse(const char* text, size_t size);
    // Move to the first child element of the element at `path`: element names
    // separated by '/' from the document's top element, the last '/' optional
    // ("start_info/" or "a/b/"). False when there is no such element or it has
    // no child elements; the cursor is then unset.
    bool Find(const char* path);
    // Step to the next sibling element; 0 when there is none (the cursor stays put).
    int Next();
    // The cursor on the document's top element, before a walk in document order.
    void Rewind();
    // One step of a walk through the elements in document order: into the
    // current element's first child, else to its next sibling, else to the
    // next sibling of the nearest ancestor that has one. Past the last
    // element the cursor is unset and IsEnd reports it; 0 then.
    int NextInDocument();
    // The document-order walk has passed the last element (or there is no document).
    bool IsEnd() const;
    // The current element's name ("" when there is none).
    const char* GetName() const;
    // The current element's text ("" when there is none or it has no text).
    const char* GetText() const;
    // The current element's text as one decimal (or 0x hexadecimal) integer
    // (0 when it is not a number that fits an int).
    int GetInt() const;
    // The same, telling a bad number from a good one: false (and `out` left
    // as it is) when the text is not exactly one integer that fits an int.
    bool GetInt(int* out) const;
    // How many values the element's text holds, numbers or not. A caller
    // compares it with what GetIntArray or GetFloatArray read to tell a value
    // that is not a number from the end of the list.
    int GetValueCount() const;
    // Up to `count` values from the element's text, separated by white space
    // or commas; returns how many were read, stopping at the first that is not
    // a number. Missing values are left as they are.
    int GetIntArray(int* out, int count) const;
    int GetFloatArray(float* out, int count) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
