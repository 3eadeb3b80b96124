#pragma once
// PasswordGuard: keeps a password box's text inside the thread that owns
// the box. Requests that would give out its text or length, unmask it or
// change it are refused when another thread or program sends them, and
// when they arrive posted (no code of ours posts them); the text never goes
// to the clipboard, which every program can read, by any message or key.
#include <windows.h>

#include "forms/window.h"
#include "forms/window_layer.h"

namespace forms {

class PasswordGuard : private WindowLayer {
 public:
  PasswordGuard() = default;
  ~PasswordGuard() override;

  // Starts guarding `box`, an edit control of the calling thread.
  void Attach(HWND box);

  // While one is alive, the box answers its own program's requests even
  // when the thread is handling a message that another program sent (an
  // OK click sent from outside still reads the typed text).
  class OwnRequest {
   public:
    explicit OwnRequest(const PasswordGuard& guard) : guard_(guard) { ++guard_.ownRequests_; }
    ~OwnRequest() { --guard_.ownRequests_; }
    OwnRequest(const OwnRequest&) = delete;
    OwnRequest& operator=(const OwnRequest&) = delete;

   private:
    const PasswordGuard& guard_;
  };

  // Whether `message` is one the guard may refuse.
  static bool Guarded(UINT message);

 private:
  bool Handle(HWND box, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void WindowGone(HWND box) override;
  bool FromOutside() const;
  bool Refuses(UINT message) const;
  void EditKey(HWND box, WPARAM key);
  void Detach();

  // The box's entry in the program's table of windows, which says it has a
  // guard: the mark on the box is for the queue hook, and any program can
  // set a mark.
  struct Held : Window {
    Held() : Window(WindowRole::PasswordBox) {}
    using Window::Adopt;
    using Window::Release;
  };
  Held held_;
  mutable int ownRequests_ = 0;
};

}  // namespace forms
