#include "password/scrambler.h"

namespace zimro {

int FoldCode(int code) {
  // The folds are repeated subtractions and additions; done in closed form
  // (64-bit, so no step overflows) they give the same codes without looping
  // for a code far out of range.
  long long c = code;
  if (c > 126) c = (c - 1) % 126 + 1;        // 127 -> 1, 252 -> 126, 253 -> 1
  if (c < 33) c += 33 * ((65 - c) / 33);     // the fewest +33 that reach 33
  return static_cast<int>(c);
}

SecretText ScrambleSecret(std::string_view typed, UpperCaser upper) {
  if (typed.empty()) return SecretText();
  std::string text(typed);
  (upper != nullptr ? upper : AsciiUpperCase)(text);
  const std::size_t length = text.size() < kPasswordLimit ? text.size() : kPasswordLimit;

  SecretText scrambled = SecretText::OfSize(length);
  for (std::size_t i = 0; i < length; ++i) {
    // Codes are ANSI bytes, 0..255: a plain char would make the upper half
    // negative.
    const int code = static_cast<unsigned char>(text[i]);
    const int position = static_cast<int>(i) + 1;
    scrambled.data()[i] = static_cast<char>(FoldCode(code + ScrambleBase + ScrambleStep * position));
  }
  WipeString(text);
  return scrambled;
}

std::string ScramblePassword(std::string_view typed, UpperCaser upper) {
  return std::string(ScrambleSecret(typed, upper).view());
}

void AsciiUpperCase(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace zimro
