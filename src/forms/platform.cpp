#include "forms/platform.h"

#include <windows.h>

namespace forms {

bool RunningOnWine() {
  static const bool onWine = [] {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return onWine;
}

}  // namespace forms
