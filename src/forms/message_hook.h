#pragma once
// MessageHook: watches one window of this thread and reports the messages
// asked for, as they arrive, before the window's own procedure sees them.
// Every hook on a window is a link of one chain in front of the window's own
// procedure, so other hooks and that procedure keep working, and a hook
// leaves the chain when it is pointed elsewhere, when it is destroyed, or
// when the watched window goes away.
#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

namespace forms {

// What happens to a reported message once its report has run.
enum class Delivery {
  PassOn,   // the window handles it as it would without the hook
  Consume,  // the report was its handling; the window never sees it
};

class MessageHook {
 public:
  MessageHook() = default;
  ~MessageHook();
  MessageHook(const MessageHook&) = delete;
  MessageHook& operator=(const MessageHook&) = delete;

  // Starts watching `window` (null: none), after leaving the window watched
  // before. The window must belong to the calling thread.
  void SetWindow(HWND window);
  HWND Window() const { return window_; }

  // Asks for reports of `message` (on) or stops them (off).
  void Subscribe(UINT message, bool on, Delivery delivery = Delivery::PassOn);
  bool Subscribed(UINT message) const { return Find(message) != nullptr; }

  // Raised on the thread that owns the window, while the window exists,
  // with the message's number and its two parameters. A handler may move or
  // re-parent the window, or point the hook elsewhere, but must not destroy
  // the hook itself.
  std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> onMessage;

 private:
  friend struct HookChain;
  void Detach();
  const Delivery* Find(UINT message) const;

  HWND window_ = nullptr;
  // A hook asks for a handful of messages at most.
  std::vector<std::pair<UINT, Delivery>> subscriptions_;
};

}  // namespace forms
