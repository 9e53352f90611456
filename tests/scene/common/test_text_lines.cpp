/*
 * Runs CountTextLines over a table of UTF-16 strings and a null pointer.
 */
#include <gtest/gtest.h>

#include "scene/common/TextLines.h"

namespace {

// "\r\n" is one break but "\n\r" is two, giving "a\n\rb" 3 lines; a trailing break opens another
// line.
TEST(CountTextLines, EachKindOfBreakCountsOnce) {
    const struct {
        const char16_t* text;
        int lines;
    } cases[] = {
        {u"", 0},           {u"one", 1}, {u"a\nb", 2}, {u"a\rb", 2},   {u"a\r\nb", 2},
        {u"a\r\n\r\nb", 3}, {u"a\n", 2}, {u"\r\n", 2}, {u"a\n\rb", 3}, {u"a\r", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountTextLines(reinterpret_cast<const uint16_t*>(c.text)), c.lines) << std::u16string(c.text).size();
    EXPECT_EQ(CountTextLines(nullptr), 0);
}

}  // namespace
