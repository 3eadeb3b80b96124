/*
 * Keeps at most one delivery per message and, as the watched window's messages arrive, reports the
 * listed ones through onMessage, then passes them on or stops them there.
 */
#include "forms/message_hook.h"

namespace forms {

MessageHook::MessageHook() = default;

void MessageHook::SetWindow(HWND window) {
  if (window != Window()) Join(window);  // a null window only leaves
}

bool MessageHook::Handle(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const Delivery* found = Find(msg);
  if (!found || !onMessage) return false;
  // Decided before the report runs: the handler may change the hook.
  const Delivery delivery = *found;
  onMessage(msg, wParam, lParam);
  if (delivery != Delivery::Consume) return false;
  result = 0;
  return true;
}

// The result points into the vector, so it holds only until the next Subscribe.
const Delivery* MessageHook::Find(UINT message) const {
  for (const auto& [subscribed, delivery] : subscriptions_) {
    if (subscribed == message) return &delivery;
  }
  return nullptr;
}

void MessageHook::Subscribe(UINT message, bool on, Delivery delivery) {
  // Dropping the old entry first lets a repeated subscription replace its delivery.
  std::erase_if(subscriptions_, [message](const auto& s) { return s.first == message; });
  if (on) subscriptions_.emplace_back(message, delivery);
}

}  // namespace forms
