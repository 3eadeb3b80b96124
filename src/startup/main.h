#pragma once
#include <cstdint>
#include <string>

#include "startup/exit_codes.h"

namespace zimro {

inline constexpr char kAppTitle[] = "SCRNSAVE:Zimro";

// True (-1) when no top-level window bears `title`.
std::int16_t IsFirstInstance(const std::string& title);

// The start-up procedure: reads the switch and starts one mode.
void Main();

}  // namespace zimro
