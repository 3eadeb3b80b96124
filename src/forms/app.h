#pragma once
// The process-wide side of the forms layer: the instance, the message loop,
// the screen's size in twips, and ending the program.
#include <windows.h>

#include <string>

namespace forms {

class Form;

class App {
 public:
  // Runs `main` once, then dispatches messages until no form is loaded.
  static int Run(HINSTANCE instance, const char* title, void (*main)());
  static HINSTANCE Instance();
  // The hidden window that owns forms kept out of the taskbar.
  static HWND OwnerWindow();
  static const std::string& Title();
  // Processes the window messages pending now, once.
  static void DoEvents();
  // Ends the program at once, without unloading anything.
  [[noreturn]] static void End();
  // The argument part of the command line.
  static std::string Command();

  // Bookkeeping for Form.
  static void FormLoaded(Form* form);
  static void FormUnloaded(Form* form);
  static int LoadedForms();
  // Lets the form under a message handle dialog keys; true when consumed.
  static bool PreTranslate(MSG& msg);
};

// The primary screen, in twips.
struct Screen {
  static float TwipsPerPixelX();
  static float TwipsPerPixelY();
  // The current size: a change of display mode counts from the moment a
  // form of the program hears of it.
  static float Width();
  static float Height();
  // Called by every form on WM_DISPLAYCHANGE.
  static void DisplayChanged();
};

// OLE colours: 0x00BBGGRR, or 0x800000nn for system colour nn.
using OleColor = unsigned long;
COLORREF ToColorRef(OleColor color);

}  // namespace forms
