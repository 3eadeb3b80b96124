#pragma once
// The process-wide side of the forms layer: the instance, the message loops,
// the screen's size in twips, and ending the program.
#include <windows.h>

#include <functional>
#include <string>

namespace forms {

class Form;

// The exit codes of a run that the forms layer ends before it starts: one
// whose thread could not be guarded (it would run with its gate open to any
// program that forges a destruction), one without its window classes, and
// one without the hidden window that owns its forms.
inline constexpr int kExitUnguarded = 4;
inline constexpr int kExitNoWindowClasses = 5;
inline constexpr int kExitNoOwnerWindow = 6;

class App {
 public:
  // Runs `main` once, then dispatches messages until no form is loaded.
  static int Run(HINSTANCE instance, const char* title, void (*main)());
  static HINSTANCE Instance();
  // The hidden window that owns forms kept out of the taskbar. It refuses to
  // be closed, and is made again should it be gone all the same.
  static HWND OwnerWindow();
  // Processes the window messages pending now, once.
  static void DoEvents();
  // Dispatches messages while `running` holds and the program has not ended.
  // A quit that the program did not ask for is dropped: only End and the
  // last form's unload end a loop early.
  static void RunLoop(const std::function<bool()>& running);
  // Ends the program at once, without unloading anything, after the steps
  // given to AtEnd.
  [[noreturn]] static void End(int exitCode = 0);
  // What every end of the program must undo (at most one step; a later one
  // replaces it). It runs once, whichever way the program ends through its
  // own code.
  static void AtEnd(void (*step)());
  // The argument part of the command line.
  static std::string Command();

  // Bookkeeping for Form.
  static void FormLoaded(Form* form);
  static void FormUnloaded(Form* form);
  static int LoadedForms();
  // Lets the form under a message handle dialog keys; true when consumed.
  static bool PreTranslate(MSG& msg);
  // Runs `action` for `form` once the message being handled is done with;
  // forgotten when the form is destroyed first.
  static void Defer(Form* form, std::function<void()> action);
  static void ForgetDeferred(Form* form);
  // The modal forms up now, innermost last; a form loaded while one is up is
  // disabled with the rest of the program.
  static void ModalStarted(Form* form);
  static void ModalEnded(Form* form);
  static Form* InnermostModal();

 private:
  friend void WaitForKeyboardBack();
  struct State;
  static State& state();
  static void RunEndStep();
  static void QuitWhenIdle();
  static void RunDeferred();
  static LRESULT CALLBACK OwnerProc(HWND, UINT, WPARAM, LPARAM);
  static bool RegisterOwnerClass();
  static HWND CreateOwner();
};

// Handles messages for a moment after a window of the program went (a message
// box closed), so that a window manager that moves the focus only when its
// window goes has given the keyboard back before the next window closes.
void WaitForKeyboardBack();

// Gives `window` (a top-level window of this thread) the keyboard: the
// foreground, its activation and the focus, also where a window manager
// hands the focus only to the window it last saw the user click.
void GiveKeyboard(HWND window);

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
