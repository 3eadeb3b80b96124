#pragma once
// The argument part of a program's command line. No <windows.h>: tested
// natively.
#include <string_view>

namespace forms {

// What follows the program's path (quoted or not) and the blanks and tabs
// after it; inner and trailing blanks are kept.
std::string_view ArgumentPart(std::string_view commandLine);

}  // namespace forms
