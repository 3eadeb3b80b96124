#pragma once
// The stored form of a password. It is a reversible scramble, not a hash: it
// keeps the password out of plain sight in the settings store and nothing
// more. No <windows.h>.
#include <string>
#include <string_view>

#include "password/secret.h"

namespace zimro {

inline constexpr int ScrambleBase = 5;
inline constexpr int ScrambleStep = 3;
inline constexpr std::size_t kPasswordLimit = 20;

// Upper-cases a text in place the way the platform does (CharUpperBuffA on
// Windows); length-preserving.
using UpperCaser = void (*)(std::string&);

// The upper fold (while > 126, -126) and then the lower fold (while < 33, +33).
int FoldCode(int code);

// "" for "". Otherwise upper-cased, cut to 20 characters, and each byte
// (ANSI code page, 0..255) shifted by ScrambleBase + ScrambleStep * position
// (from 1) and folded into 33..126.
std::string ScramblePassword(std::string_view typed, UpperCaser upper);
// The same, for a typed password that is only compared: the result and the
// upper-cased copy made on the way keep nothing once they go.
SecretText ScrambleSecret(std::string_view typed, UpperCaser upper);

// ASCII-only upper-casing, for callers without the platform's.
void AsciiUpperCase(std::string& text);

}  // namespace zimro
