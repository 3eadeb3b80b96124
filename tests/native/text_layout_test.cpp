// A label's word wrap: where lines break, with a measure of one unit a
// character (and one where some letters are wider), as on Windows.
#include "forms/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int OnePerCharacter(std::string_view text) { return static_cast<int>(text.size()); }
// "W" is three units wide, every other character one.
int WideW(std::string_view text) {
  int width = 0;
  for (char c : text) width += c == 'W' ? 3 : 1;
  return width;
}

struct WrapCase {
  const char* name;
  const char* text;
  int width;
  std::vector<std::string> lines;
  int (*measure)(std::string_view) = &OnePerCharacter;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksWhereTheSystemDoes) {
  const WrapCase& c = GetParam();
  const std::string text = c.text;
  std::vector<std::string> lines;
  for (const forms::TextLine& line : forms::WrapText(text, c.width, c.measure)) {
    ASSERT_LE(line.begin, line.end);
    ASSERT_LE(line.end, text.size());
    lines.push_back(text.substr(line.begin, line.end - line.begin));
  }
  EXPECT_EQ(lines, c.lines);
}

const WrapCase kWraps[] = {
    {"FitsOnOneLine", "one two", 7, {"one two"}},
    {"BreaksBeforeTheWordThatDoesNotFit", "one two three", 8, {"one two", "three"}},
    // The line is full inside the blanks: it keeps the word before them and
    // the next line starts at the next word.
    {"BreaksInsideARunOfBlanks", "saver is protected.        Type in it.", 19,
     {"saver is protected.", "Type in it."}},
    {"BlanksAtTheBreakBelongToNoLine", "ab     cd", 4, {"ab", "cd"}},
    {"ExactWidthFits", "abcd efgh", 4, {"abcd", "efgh"}},
    {"LongWordBrokenBetweenCharacters", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
    {"LongWordAfterAShortOne", "ab cdefgh", 4, {"ab", "cdef", "gh"}},
    {"NoWidthStillOneCharacterALine", "abc", 0, {"a", "b", "c"}},
    {"LineFeedsEndLines", "ab\ncd", 10, {"ab", "cd"}},
    {"CarriageReturnLineFeed", "ab\r\ncd", 10, {"ab", "cd"}},
    {"EmptyParagraphKeepsItsLine", "ab\n\ncd", 10, {"ab", "", "cd"}},
    {"LeadingBlanksOfAParagraphStay", "  ab cd", 5, {"  ab", "cd"}},
    {"EmptyText", "", 10, {}},
    {"MeasuredNotCounted", "WW ii", 6, {"WW", "ii"}, &WideW},
    {"MeasuredWordFitsWhereCountWouldNot", "iiiiii WW", 6, {"iiiiii", "WW"}, &WideW},
};
INSTANTIATE_TEST_SUITE_P(Texts, Wrap, ::testing::ValuesIn(kWraps),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
