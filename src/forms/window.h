#pragma once
// Window: an object of the program tied to one window. Every window whose
// procedure is ours (a form's, a picture box's, a label's, a layer chain's)
// has its object in one table that the program alone keeps: a procedure
// finds its object there and nowhere else, and a window without an entry
// gets the platform's handling, never a guess. A window's own slots
// (GWLP_USERDATA, its properties) are anybody's to overwrite.
#include <windows.h>

#include <vector>

namespace forms {

// Which of our procedures an entry answers for: one window can carry more
// than one (a form's window with a layer chain in front of it).
// None is a control of the system's classes left to them, never in the
// table; a password box is in it for as long as a guard holds it.
enum class WindowRole { None, Form, Picture, Label, LayerChain, PasswordBox };

class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Valid from WM_NCCREATE (or from the adoption of a window made by the
  // system's classes) until WM_NCDESTROY, whoever destroys it.
  HWND hwnd() const { return hwnd_; }
  WindowRole role() const { return role_; }

  // The object of `window` in `role`; null for any other window.
  static Window* Of(HWND window, WindowRole role);
  // Like Of, for the procedure of a class of ours: at WM_NCCREATE it takes
  // the object over from lpCreateParams, when that names an object of
  // `role` whose CreateOwnWindow is running now. An address in a message
  // that another program made is only compared, never followed.
  static Window* Receive(HWND window, UINT msg, LPARAM lParam, WindowRole role);

  // Every object of `role` whose window has gone without its WM_NCDESTROY
  // reaching us.
  static std::vector<Window*> Gone(WindowRole role);

 protected:
  explicit Window(WindowRole role) : role_(role) {}
  // Leaves the table: from here on its window gets only the default handling.
  virtual ~Window();

  // CreateWindowExA with `this` handed over to the procedure in WM_NCCREATE.
  HWND CreateOwnWindow(DWORD exStyle, const char* windowClass, const char* title, DWORD style,
                       int x, int y, int width, int height, HWND parent, HMENU menu);
  // Enters a window made by someone else's class, whose procedure ours
  // replaced, into the table.
  void Adopt(HWND window);
  // Leaves the table and lets go of the handle (WM_NCDESTROY, or the window
  // found gone).
  void Release();

  HWND hwnd_ = nullptr;

 private:
  WindowRole role_;
};

}  // namespace forms
