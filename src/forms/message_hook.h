#pragma once
// MessageHook: watches one window of this thread and reports the messages
// asked for, as they arrive, before the window's own procedure sees them.
// Each hook is a layer in front of the window's own procedure, so other
// hooks and that procedure keep working, and a hook lets go of the window
// when it is pointed elsewhere, when it is destroyed, or when the window
// goes away.
#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

#include "forms/window_layer.h"

namespace forms {

// What happens to a reported message once its report has run.
enum class Delivery {
  PassOn,   // the window handles it as it would without the hook
  Consume,  // the report was its handling; the window never sees it
};

class MessageHook : private WindowLayer {
 public:
  // Out of line: inline, once a second form held two hooks, MinGW GCC 12's
  // link-time optimisation of the 64-bit program stopped with an internal
  // error (binds_to_current_def_p, in dead store elimination).
  MessageHook();

  // Starts watching `window` (null: none), after leaving the window watched
  // before. The window must belong to the calling thread.
  void SetWindow(HWND window);
  using WindowLayer::Window;

  // Asks for reports of `message` (on) or stops them (off).
  void Subscribe(UINT message, bool on, Delivery delivery = Delivery::PassOn);
  bool Subscribed(UINT message) const { return Find(message) != nullptr; }

  // Raised on the thread that owns the window, while the window exists,
  // with the message's number and its two parameters. A handler may move or
  // re-parent the window, or point the hook elsewhere, but must not destroy
  // the hook itself.
  std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> onMessage;

 private:
  bool Handle(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  const Delivery* Find(UINT message) const;

  // A hook asks for a handful of messages at most.
  std::vector<std::pair<UINT, Delivery>> subscriptions_;
};

}  // namespace forms
