#include "forms/window.h"

#include <algorithm>
#include <vector>

#include "forms/app.h"

namespace forms {
namespace {

// An entry without a window is an object whose CreateOwnWindow is running.
struct Entry {
  HWND window;
  Window* object;
};

// A program holds a few dozen windows at most: one plain table, searched in
// order, costs less code than a hash table in a program kept small. Never
// destroyed: objects held in statics go after every file's statics, and a
// label's destructor then still looks here.
std::vector<Entry>& Table() {
  static std::vector<Entry>& table = *new std::vector<Entry>;
  return table;
}

void Erase(const Window* object) {
  std::erase_if(Table(), [object](const Entry& e) { return e.object == object; });
}

}  // namespace

Window::~Window() { Erase(this); }

Window* Window::Of(HWND window, WindowRole role) {
  if (!window) return nullptr;
  for (const Entry& e : Table()) {
    if (e.window == window && e.object->role_ == role) return e.object;
  }
  return nullptr;
}

Window* Window::Receive(HWND window, UINT msg, LPARAM lParam, WindowRole role) {
  if (Window* known = Of(window, role)) return known;
  if (msg != WM_NCCREATE || !lParam) return nullptr;
  // Only while a window of ours is being made is there anything to take
  // over; the creation guard has dropped a WM_NCCREATE that is no window's
  // first by then. No test of the sender here: our own creation, made while
  // the thread answers a message another program sent, looks sent too.
  const auto waiting = [](const Entry& e) { return !e.window; };
  if (std::none_of(Table().begin(), Table().end(), waiting)) return nullptr;
  const void* named = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams;
  for (Entry& e : Table()) {
    if (e.window || e.object != named || e.object->role_ != role) continue;
    e.window = window;
    e.object->hwnd_ = window;
    return e.object;
  }
  return nullptr;
}

std::vector<Window*> Window::Gone(WindowRole role) {
  std::vector<Window*> gone;
  for (const Entry& e : Table()) {
    if (e.window && e.object->role_ == role && !IsWindow(e.window)) gone.push_back(e.object);
  }
  return gone;
}

HWND Window::CreateOwnWindow(DWORD exStyle, const char* windowClass, const char* title,
                             DWORD style, int x, int y, int width, int height, HWND parent,
                             HMENU menu) {
  Release();
  Table().push_back({nullptr, this});
  HWND created = CreateWindowExA(exStyle, windowClass, title, style, x, y, width, height, parent,
                                 menu, App::Instance(), this);
  // Made without its WM_NCCREATE reaching us, or not made at all: the entry
  // waiting for it goes, and so does a window nobody answers for.
  if (!created || hwnd_ != created) {
    std::erase_if(Table(), [this](const Entry& e) { return e.object == this && !e.window; });
    if (created) DestroyWindow(created);
    return nullptr;
  }
  return created;
}

void Window::Adopt(HWND window) {
  Release();
  if (!window) return;
  Table().push_back({window, this});
  hwnd_ = window;
}

void Window::Release() {
  Erase(this);
  hwnd_ = nullptr;
}

}  // namespace forms
