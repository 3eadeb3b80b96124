#include "forms/command_line.h"

#include <cstddef>

namespace forms {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string_view ArgumentPart(std::string_view commandLine) {
  std::size_t pos = 0;
  if (!commandLine.empty() && commandLine.front() == '"') {
    // A quoted path may hold blanks; it ends at the closing quote.
    const std::size_t close = commandLine.find('"', 1);
    pos = close == std::string_view::npos ? commandLine.size() : close + 1;
  } else {
    while (pos < commandLine.size() && !IsBlank(commandLine[pos])) ++pos;
  }
  while (pos < commandLine.size() && IsBlank(commandLine[pos])) ++pos;
  return commandLine.substr(pos);
}

}  // namespace forms
