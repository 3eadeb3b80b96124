#include "forms/message_hook.h"

#include <commctrl.h>

#include <utility>

namespace forms {

MessageHook::~MessageHook() { Detach(); }

void MessageHook::SetWindow(HWND window) {
  if (window == window_) return;
  Detach();
  // Each hook is its own link (the id is the hook), so several hooks can
  // watch one window and leave it in any order.
  if (window && SetWindowSubclass(window, &MessageHook::SubclassProc,
                                  reinterpret_cast<UINT_PTR>(this),
                                  reinterpret_cast<DWORD_PTR>(this))) {
    window_ = window;
  }
}

void MessageHook::Subscribe(UINT message, bool on, Delivery delivery) {
  if (on) {
    subscriptions_[message] = delivery;
  } else {
    subscriptions_.erase(message);
  }
}

void MessageHook::Detach() {
  HWND window = std::exchange(window_, nullptr);
  // A window that went away without a WM_NCDESTROY reaching us (another
  // process destroyed its parent) has taken its subclass chain with it.
  if (window && IsWindow(window)) {
    RemoveWindowSubclass(window, &MessageHook::SubclassProc, reinterpret_cast<UINT_PTR>(this));
  }
}

LRESULT CALLBACK MessageHook::SubclassProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR data) {
  auto* hook = reinterpret_cast<MessageHook*>(data);
  if (msg == WM_NCDESTROY) {
    hook->Detach();
    return DefSubclassProc(window, msg, wParam, lParam);
  }
  const auto found = hook->subscriptions_.find(msg);
  if (found == hook->subscriptions_.end() || !hook->onMessage) {
    return DefSubclassProc(window, msg, wParam, lParam);
  }
  // Decided before the report runs: the handler may change the hook.
  const Delivery delivery = found->second;
  hook->onMessage(msg, wParam, lParam);
  if (delivery == Delivery::Consume) return 0;
  return DefSubclassProc(window, msg, wParam, lParam);
}

}  // namespace forms
