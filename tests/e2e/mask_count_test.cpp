// The count of typed characters that the end-to-end cases read off a
// password box's line on the screen, on lines as Wine draws them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prompt.h"

namespace e2e {
namespace {

// One mask character as the screen showed it, a row of text per pixel row,
// one letter per grey: with the fonts Wine brings linked into the prefix
// (MS Sans Serif bold, a column apart), and with the face a prefix as
// `wineboot` makes it falls back to (its columns touch the next one's).
const std::vector<std::string> kApart = {".....", "####.", ".##..", "####.", "....."};
const std::vector<std::string> kTouching = {"....", ".ab.", "ccde", ".eef", "fgah", "...."};

std::uint32_t Grey(char c) {
  switch (c) {
    case '#': return 0x000000;
    case 'a': return 0xD0D0D0;
    case 'b': return 0x9A9A9A;
    case 'c': return 0x7C7C7C;
    case 'd': return 0x686868;
    case 'e': return 0x4D4D4D;
    case 'f': return 0xD9D9D9;
    case 'g': return 0xA7A7A7;
    case 'h': return 0xB2B2B2;
    default: return 0xFFFFFF;
  }
}

// The box's line: its margin, `count` glyphs, then the caret (a column of
// one colour) where typing leaves it, or none, and the empty rest.
Capture Line(const std::vector<std::string>& glyph, int count, bool caret) {
  std::vector<std::string> rows(glyph.size());
  for (size_t y = 0; y < glyph.size(); ++y) {
    rows[y] = "...";
    for (int i = 0; i < count; ++i) rows[y] += glyph[y];
    rows[y] += caret ? "#" : ".";
    rows[y] += "..........";
  }
  Capture line;
  line.width = static_cast<int>(rows[0].size());
  line.height = static_cast<int>(rows.size());
  for (const std::string& row : rows)
    for (char c : row) line.pixels.push_back(Grey(c));
  return line;
}

struct MaskCase {
  const char* name;
  const std::vector<std::string>* glyph;
  int count;
  bool caret;
};

class MaskLine : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskLine, CountsEveryCharacter) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(MaskCharacters(Line(*c.glyph, c.count, c.caret)), c.count);
}

const MaskCase kMaskLines[] = {
    {"Empty", &kApart, 0, false},
    {"EmptyWithCaret", &kApart, 0, true},
    {"Apart_One", &kApart, 1, true},
    {"Apart_Seven", &kApart, 7, true},
    {"Touching_One", &kTouching, 1, true},
    {"Touching_Two", &kTouching, 2, true},
    {"Touching_Seven", &kTouching, 7, true},
    {"Touching_Seven_CaretHidden", &kTouching, 7, false},
    {"Touching_Twenty", &kTouching, 20, true},
};
INSTANTIATE_TEST_SUITE_P(Lines, MaskLine, ::testing::ValuesIn(kMaskLines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
