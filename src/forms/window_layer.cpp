#include "forms/window_layer.h"

#include <utility>
#include <vector>

#include "forms/system_messages.h"
#include "forms/window.h"

namespace forms {

// Made on a window's first layer and deleted with its last, or when its
// window goes.
struct LayerChain : Window {
  LayerChain(HWND window, WNDPROC previous) : Window(WindowRole::LayerChain), original(previous) {
    Adopt(window);
  }
  HWND window() const { return hwnd(); }
  WNDPROC original;
  std::vector<WindowLayer*> layers;  // the newest last

  static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
};

namespace {

LayerChain* FindChain(HWND window) {
  return static_cast<LayerChain*>(Window::Of(window, WindowRole::LayerChain));
}

void DropChain(HWND window) { delete FindChain(window); }

bool OnChain(HWND window, const WindowLayer* layer) {
  const LayerChain* chain = FindChain(window);
  if (!chain) return false;
  for (const WindowLayer* l : chain->layers) {
    if (l == layer) return true;
  }
  return false;
}

// A procedure set on top of the chain later still calls it: the chain may
// only take itself out while it is on top.
bool ChainOnTop(HWND window) {
  return GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&LayerChain::Proc);
}

}  // namespace

LRESULT CALLBACK LayerChain::Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  LayerChain* chain = FindChain(window);
  if (!chain) return DefWindowProcA(window, msg, wParam, lParam);
  // The layers see a message before the window's own procedure does.
  if (ForgedSystemMessage(window, msg)) return 0;
  const WNDPROC original = chain->original;
  if (msg == WM_NCDESTROY) {
    const std::vector<WindowLayer*> gone = chain->layers;
    for (WindowLayer* layer : gone) layer->window_ = nullptr;
    if (ChainOnTop(window))
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    DropChain(window);
    for (WindowLayer* layer : gone) layer->WindowGone(window);
    return CallWindowProcA(original, window, msg, wParam, lParam);
  }
  // A layer may add or remove layers, its own among them, so each one is
  // asked only while it is still on the chain.
  const std::vector<WindowLayer*> order(chain->layers.rbegin(), chain->layers.rend());
  for (WindowLayer* layer : order) {
    if (!OnChain(window, layer)) continue;
    LRESULT result = 0;
    if (layer->Handle(window, msg, wParam, lParam, result)) return result;
  }
  return CallWindowProcA(original, window, msg, wParam, lParam);
}

WindowLayer::~WindowLayer() { Leave(); }

void WindowLayer::SweepGone() {
  std::vector<std::pair<HWND, std::vector<WindowLayer*>>> gone;
  for (forms::Window* window : forms::Window::Gone(WindowRole::LayerChain)) {
    auto* chain = static_cast<LayerChain*>(window);
    gone.emplace_back(chain->window(), std::move(chain->layers));
    delete chain;
  }
  for (const auto& [window, layers] : gone) {
    for (WindowLayer* layer : layers) layer->window_ = nullptr;
  }
  for (const auto& [window, layers] : gone) {
    for (WindowLayer* layer : layers) layer->WindowGone(window);
  }
}

bool WindowLayer::Join(HWND window) {
  Leave();
  if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return false;
  // Chains of windows that went away without a WM_NCDESTROY reaching us
  // (another process destroyed their parent); a new window may reuse the
  // handle.
  for (forms::Window* gone : forms::Window::Gone(WindowRole::LayerChain))
    delete static_cast<LayerChain*>(gone);
  LayerChain* chain = FindChain(window);
  if (!chain) {
    const LONG_PTR previous = SetWindowLongPtrA(window, GWLP_WNDPROC,
                                                reinterpret_cast<LONG_PTR>(&LayerChain::Proc));
    if (!previous) return false;
    chain = new LayerChain(window, reinterpret_cast<WNDPROC>(previous));
  }
  chain->layers.push_back(this);
  window_ = window;
  return true;
}

void WindowLayer::Leave() {
  HWND window = std::exchange(window_, nullptr);
  LayerChain* chain = window ? FindChain(window) : nullptr;
  if (!chain) return;
  std::erase(chain->layers, this);
  if (!chain->layers.empty()) return;
  if (!IsWindow(window)) {
    DropChain(window);
  } else if (ChainOnTop(window)) {
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(chain->original));
    DropChain(window);
  }
  // Otherwise the empty chain stays under the later procedure and passes
  // every message on.
}

}  // namespace forms
