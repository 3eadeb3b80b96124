#pragma once
// Word wrap for a label's text, free of any window: the lines a text takes
// in a given width, as the system's word break lays them out on Windows.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace forms {

struct TextLine {
  std::size_t begin = 0;  // offsets into the text; the line is [begin, end)
  std::size_t end = 0;
};

// The width of a piece of text in the caller's units (pixels of a font).
using MeasureText = std::function<int(std::string_view)>;

// Lines of at most `width`: a line ends at a line feed ("\r\n" too) or before
// the word that would not fit. The blanks where a line breaks belong to no
// line, so a line may end inside a run of blanks; the blanks before the first
// word of a paragraph stay. A word wider than `width` alone is broken between
// characters, at least one to a line.
std::vector<TextLine> WrapText(std::string_view text, int width, const MeasureText& measure);

}  // namespace forms
