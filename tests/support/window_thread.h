#pragma once
// A test's window on a thread of its own, so that it answers messages while
// the test waits on the saver: `make` creates it there, and it is closed and
// the thread joined when the owner goes. Its procedure quits on WM_DESTROY.
#include <windows.h>

#include <functional>
#include <future>
#include <thread>

namespace test_support {

class WindowThread {
 public:
  explicit WindowThread(std::function<HWND()> make) {
    std::promise<HWND> made;
    auto ready = made.get_future();
    thread_ = std::thread([&made, make = std::move(make)] {
      made.set_value(make());
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    });
    window_ = ready.get();
  }
  ~WindowThread() { Close(); }
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  HWND window() const { return window_; }
  void Close() {
    if (!thread_.joinable()) return;
    PostMessageA(window_, WM_CLOSE, 0, 0);
    thread_.join();
  }

 private:
  std::thread thread_;
  HWND window_ = nullptr;
};

}  // namespace test_support
