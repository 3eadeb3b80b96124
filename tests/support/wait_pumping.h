#pragma once
// Waiting in a test thread that owns windows: the thread keeps answering
// its messages while it waits, since windows of other processes (or of the
// code under test) may be children of its windows and the system sends it
// messages on their behalf.
#include <windows.h>

#include <chrono>

namespace test_support {

template <typename F>
bool WaitPumping(F condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace test_support
