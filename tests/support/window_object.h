#pragma once
// The object a test's window was made for: CreateWindowEx's last argument,
// kept in the window's user data from WM_NCCREATE on (null before it).
#include <windows.h>

template <typename T>
T* WindowObject(HWND window, UINT msg, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    SetWindowLongPtrA(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
  }
  return reinterpret_cast<T*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}
