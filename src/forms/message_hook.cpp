#include "forms/message_hook.h"

#include <memory>
#include <utility>
#include <vector>

namespace forms {

// One window's hooks, the newest last, in front of the procedure the window
// had before the first of them came. Kept here rather than on the window, so
// that no other program can point a window at a chain.
struct HookChain {
  HWND window = nullptr;
  WNDPROC original = nullptr;
  std::vector<MessageHook*> hooks;

  static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
};

namespace {

std::vector<std::unique_ptr<HookChain>> g_chains;

HookChain* FindChain(HWND window) {
  for (auto& chain : g_chains) {
    if (chain->window == window) return chain.get();
  }
  return nullptr;
}

void DropChain(HWND window) {
  std::erase_if(g_chains, [window](const auto& chain) { return chain->window == window; });
}

bool OnChain(HWND window, const MessageHook* hook) {
  const HookChain* chain = FindChain(window);
  if (!chain) return false;
  for (const MessageHook* h : chain->hooks) {
    if (h == hook) return true;
  }
  return false;
}

bool ChainOnTop(HWND window) {
  return GetWindowLongPtrA(window, GWLP_WNDPROC) ==
         reinterpret_cast<LONG_PTR>(&HookChain::Proc);
}

}  // namespace

LRESULT CALLBACK HookChain::Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  HookChain* chain = FindChain(window);
  if (!chain) return DefWindowProcA(window, msg, wParam, lParam);
  const WNDPROC original = chain->original;
  if (msg == WM_NCDESTROY) {
    for (MessageHook* hook : chain->hooks) hook->window_ = nullptr;
    if (ChainOnTop(window))
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    DropChain(window);
    return CallWindowProcA(original, window, msg, wParam, lParam);
  }
  // The newest hook reports first. A report may add or remove hooks, its own
  // among them, so each one is asked only while it is still on the chain.
  const std::vector<MessageHook*> order(chain->hooks.rbegin(), chain->hooks.rend());
  for (MessageHook* hook : order) {
    if (!OnChain(window, hook)) continue;
    const Delivery* found = hook->Find(msg);
    if (!found || !hook->onMessage) continue;
    // Decided before the report runs: the handler may change the hook.
    const Delivery delivery = *found;
    hook->onMessage(msg, wParam, lParam);
    if (delivery == Delivery::Consume) return 0;
  }
  return CallWindowProcA(original, window, msg, wParam, lParam);
}

MessageHook::~MessageHook() { Detach(); }

void MessageHook::SetWindow(HWND window) {
  if (window == window_) return;
  Detach();
  if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return;
  // Chains of windows that went away without a WM_NCDESTROY reaching us
  // (another process destroyed their parent); a new window may reuse the
  // handle.
  std::erase_if(g_chains, [](const auto& chain) { return !IsWindow(chain->window); });
  HookChain* chain = FindChain(window);
  if (!chain) {
    const LONG_PTR previous = SetWindowLongPtrA(window, GWLP_WNDPROC,
                                                reinterpret_cast<LONG_PTR>(&HookChain::Proc));
    if (!previous) return;
    auto fresh = std::make_unique<HookChain>();
    fresh->window = window;
    fresh->original = reinterpret_cast<WNDPROC>(previous);
    chain = fresh.get();
    g_chains.push_back(std::move(fresh));
  }
  chain->hooks.push_back(this);
  window_ = window;
}

const Delivery* MessageHook::Find(UINT message) const {
  for (const auto& [subscribed, delivery] : subscriptions_) {
    if (subscribed == message) return &delivery;
  }
  return nullptr;
}

void MessageHook::Subscribe(UINT message, bool on, Delivery delivery) {
  std::erase_if(subscriptions_, [message](const auto& s) { return s.first == message; });
  if (on) subscriptions_.emplace_back(message, delivery);
}

void MessageHook::Detach() {
  HWND window = std::exchange(window_, nullptr);
  HookChain* chain = window ? FindChain(window) : nullptr;
  if (!chain) return;
  std::erase(chain->hooks, this);
  if (!chain->hooks.empty()) return;
  if (!IsWindow(window)) {
    DropChain(window);
  } else if (ChainOnTop(window)) {
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain->original));
    DropChain(window);
  }
  // Otherwise a procedure set later sits on top of the chain and calls it:
  // the empty chain stays and passes every message on.
}

}  // namespace forms
