#pragma once
// The host window given on the command line, as a handle.
#include <windows.h>

#include "startup/program_state.h"

namespace zimro {

// Window handles are 32-bit values on every Windows; a 64-bit program
// widens them as the system does, sign-extended.
inline HWND HostWindowHandle() {
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(State().HostWindow));
}

}  // namespace zimro
