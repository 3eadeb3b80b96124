#pragma once
// A window class of the tests, registered the first time a test asks for it
// and kept for the rest of the run.
#include <windows.h>

namespace test_support {

inline const char* TestClass(const char* name, WNDPROC proc = DefWindowProcA,
                             HBRUSH background = nullptr) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(GetModuleHandleA(nullptr), name, &wc)) {
    wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
  return name;
}

}  // namespace test_support
