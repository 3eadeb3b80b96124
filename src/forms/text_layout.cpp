#include "forms/text_layout.h"

namespace forms {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One paragraph, [begin, end) of `text`, which holds no line feed.
void WrapParagraph(std::string_view text, std::size_t begin, std::size_t end, int width,
                   const MeasureText& measure, std::vector<TextLine>& lines) {
  std::size_t start = begin;
  if (start == end) {
    lines.push_back({start, start});
    return;
  }
  while (start < end) {
    // The end of the last word that fits, from `start` on.
    std::size_t fits = start;
    std::size_t cursor = start;
    while (cursor < end) {
      std::size_t wordEnd = cursor;
      while (wordEnd < end && IsBlank(text[wordEnd])) ++wordEnd;
      while (wordEnd < end && !IsBlank(text[wordEnd])) ++wordEnd;
      if (measure(text.substr(start, wordEnd - start)) > width) break;
      fits = wordEnd;
      cursor = wordEnd;
    }
    if (fits == start) {
      // Not even the first word fits: as many of its characters as do, one at least.
      std::size_t cut = start + 1;
      while (cut < end && measure(text.substr(start, cut + 1 - start)) <= width)
        ++cut;
      fits = cut;
    }
    lines.push_back({start, fits});
    start = fits;
    while (start < end && IsBlank(text[start])) ++start;
  }
}

}  // namespace

std::vector<TextLine> WrapText(std::string_view text, int width, const MeasureText& measure) {
  std::vector<TextLine> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t feed = text.find('\n', begin);
    const bool last = feed == std::string_view::npos;
    std::size_t end = last ? text.size() : feed;
    if (end > begin && text[end - 1] == '\r') --end;
    WrapParagraph(text, begin, end, width, measure, lines);
    if (last) break;
    begin = feed + 1;
  }
  return lines;
}

}  // namespace forms
