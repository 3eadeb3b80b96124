#include "startup/text_value.h"

#include <cstdlib>
#include <string>

#if defined(_WIN32)
// On Windows the system's C runtime converts the number: the toolchain's
// own converter, where <cstdlib> sends strtod, would be a tenth of the
// program. Both round correctly on the texts that reach it here.
#if defined(_M_IX86) || defined(__i386__)
extern "C" double SystemStrtod(const char*, char**) __asm__("_strtod");
#else
extern "C" double SystemStrtod(const char*, char**) __asm__("strtod");
#endif
#else
static double SystemStrtod(const char* text, char** end) { return std::strtod(text, end); }
#endif

namespace zimro {

namespace {

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks the text with the skipped characters taken out, so that a number
// broken up by blanks reads as one.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) { SkipIgnored(); }

  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void Advance() {
    ++pos_;
    SkipIgnored();
  }

 private:
  void SkipIgnored() {
    while (pos_ < text_.size() && IsSkipped(text_[pos_])) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

double NumericValue(std::string_view text) {
  // Only the characters of the number go to strtod: it would otherwise read
  // forms the program does not accept (hexadecimal, "inf", "nan").
  std::string number;
  number.reserve(text.size() + 1);
  Reader in(text);

  if (in.Peek() == '+' || in.Peek() == '-') {
    number += in.Peek();
    in.Advance();
  }
  bool anyDigit = false;
  while (IsDigit(in.Peek())) {
    number += in.Peek();
    anyDigit = true;
    in.Advance();
  }
  if (in.Peek() == '.') {
    number += '.';
    in.Advance();
    while (IsDigit(in.Peek())) {
      number += in.Peek();
      anyDigit = true;
      in.Advance();
    }
  }
  if (!anyDigit) return 0.0;

  const char marker = in.Peek();
  if (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd') {
    // An exponent counts only with digits; otherwise the number ends before
    // the letter. A copy of the reader lets us look ahead without committing.
    Reader ahead = in;
    ahead.Advance();
    std::string exponent = "e";
    if (ahead.Peek() == '+' || ahead.Peek() == '-') {
      exponent += ahead.Peek();
      ahead.Advance();
    }
    if (IsDigit(ahead.Peek())) {
      while (IsDigit(ahead.Peek())) {
        exponent += ahead.Peek();
        ahead.Advance();
      }
      number += exponent;
    }
  }

  // strtod rounds correctly and gives +/-HUGE_VAL (infinity) for digit runs
  // too large for a double, 0 for ones too small.
  return SystemStrtod(number.c_str(), nullptr);
}

}  // namespace zimro
