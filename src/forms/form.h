#pragma once
// Form: a top-level window with a lifecycle (Load, Show, ShowModal, Unload
// through QueryUnload), its controls created from layout tables in twips, its
// timers, fonts and lines. Derived forms override the handlers they need.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/app.h"
#include "forms/font_choice.h"
#include "forms/gdi.h"
#include "forms/modal_loop.h"
#include "forms/place_back.h"
#include "forms/system_colors.h"
#include "forms/twips.h"
#include "forms/window.h"

namespace forms {

class Control;
class ForeignLoopScope;
class Label;
class CommandButton;
class Timer;

enum class BorderStyle { None, FixedSingle, Sizable, FixedDialog };
enum class WindowState { Normal, Minimized, Maximized };
enum class UnloadDecision { Proceed, Cancel };
// Why an unload was asked for.
enum class UnloadMode { FormControlMenu, Code, AppWindows };
enum class UnloadResult { Unloaded, Cancelled, NotLoaded };
// Whether a modal form was up until it closed, or could not be shown.
enum class ModalResult { Closed, NotShown };

// Where a form is in its life. Every way out runs through the same steps:
// Loaded, then Unloading and Destroying (an unload of its own), or straight
// to Gone (its window destroyed by someone else). A form that is Gone can
// be loaded again.
enum class FormState {
  New,              // no window yet, or Load is making it
  Loaded,           // its window valid and in the table of live windows
  UnloadRequested,  // loaded, with an unload posted to run from the loop
  Unloading,        // QueryUnload let it go and Form_Unload runs: still loaded
  Destroying,       // its window is being destroyed, valid until WM_NCDESTROY
  Gone,             // its window gone
};

// Mouse buttons, as a set where several can be held.
enum MouseButton : int {
  kLeftButton = 1,
  kRightButton = 2,
  kMiddleButton = 4,
  kSideButton1 = 8,
  kSideButton2 = 16,
};
// The Shift, Ctrl and Alt keys held, as a set.
enum ShiftKey : int { kShiftKey = 1, kCtrlKey = 2, kAltKey = 4 };

struct MouseEvent {
  int buttons;  // MouseButton: the one pressed, or for a move those held
  int shift;    // ShiftKey
  float x, y;   // twips, in the client area
};

// A message as the window got it, for a unit of policy above the forms layer
// that decides on messages themselves (a guard over a window's place); a
// form passes it on without reading it.
struct WindowMessage {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

struct FormLayout {
  const char* caption = "";
  float clientWidth = 0;   // twips
  float clientHeight = 0;  // twips
  float left = 0;          // twips, screen
  float top = 0;
  BorderStyle border = BorderStyle::FixedDialog;
  bool controlBox = true;  // title-bar close box and system menu
  bool showInTaskbar = false;
  // The program's icon (resource 1), for its caption, taskbar button and
  // the window lists; without it the window carries none.
  bool icon = true;
  OleColor backColor = kButtonFaceColor;
  OleColor foreColor = kButtonTextColor;
  FontStyle font{};
  // Tab, Enter, Escape and access keys are handled as in a dialog.
  bool dialogKeys = true;
  // Its centre on the screen's centre when loaded, instead of at left, top.
  bool centred = false;
  // A device context of its own (for a form drawn on every timer tick).
  bool ownDc = false;
};

struct LineLayout {
  float x1, y1, x2, y2;  // twips
  OleColor color = kWindowTextColor;
};

class Form : public Window {
 public:
  explicit Form(FormLayout layout);
  ~Form() override;

  // Creates the window (hidden), its controls and its timers, then runs
  // Form_Load; true once the form was made (also when it was loaded
  // already). A form that cannot be made whole is not made at all: false,
  // and no window of it is left.
  [[nodiscard]] bool Load();
  // Loads it and shows it; false when it could not be made.
  [[nodiscard]] bool Show();
  // Loads and shows the form, disables the program's other windows, and
  // runs a nested message loop until the form is unloaded or its window is
  // gone; the windows it disabled are enabled again either way.
  ModalResult ShowModal();
  // QueryUnload, then Unload and destroy. Unloading a form that is not
  // loaded (or is being unloaded) does nothing.
  UnloadResult Unload(UnloadMode mode = UnloadMode::Code);
  // Asks for an unload from the message loop rather than from inside the
  // handler that asks; repeated requests before it runs are one request.
  void RequestUnload();

  bool IsLoaded() const {
    return state_ == FormState::Loaded || state_ == FormState::UnloadRequested ||
           state_ == FormState::Unloading;
  }
  FormState state() const { return state_; }
  // The form whose window this is, from the forms layer's own table of live
  // forms; null for any other window.
  static Form* FromWindow(HWND window);
  // The window classes of forms, registered once: by App::Run, which ends a
  // run without them; in a test of the layer by the first Load. False when
  // the system refused one.
  static bool RegisterClasses();
  // Lets go, as WM_NCDESTROY does, of every form whose window has gone
  // without one reaching it.
  static void SweepGone();

  // Outer geometry in twips (screen coordinates).
  float Left() const;
  float Top() const;
  float Width() const;
  float Height() const;
  void SetLeft(float twips);
  void SetTop(float twips);
  void Move(float left, float top);
  void SetWindowState(WindowState state);
  void SetTopmost();
  // The window that owns this form's window; set before Load. Forms without
  // one and not in the taskbar are owned by the hidden application window.
  void SetOwner(HWND owner) { owner_ = owner; }

  // Fonts are created once per form and shared by its controls.
  HFONT Font(const FontStyle& style);
  HFONT DefaultFont() { return Font(layout_.font); }
  const FormLayout& layout() const { return layout_; }

  // For the message loop: dialog keys of this form. True when consumed.
  bool PreTranslate(MSG& msg);

  // Registration of child objects; called by their constructors.
  void Add(Control* control);
  // Labels carry access keys; buttons may be the form's default or cancel.
  void Add(Label* label) { labels_.push_back(label); }
  void Add(CommandButton* button);
  void Add(Timer* timer);
  void AddLine(const LineLayout& line) { lines_.push_back(line); }
  int NextControlId() { return nextId_++; }

 protected:
  virtual void Form_Load() {}
  virtual UnloadDecision Form_QueryUnload(UnloadMode) { return UnloadDecision::Proceed; }
  virtual void Form_Unload() {}
  // The window was destroyed by something other than Unload (its owner or
  // parent went): the form is unloaded by then. Runs after the message that
  // destroyed it; by default it is handled like an unload.
  virtual void Form_Vanished() { Form_Unload(); }
  virtual void Form_Paint() {}
  virtual void Form_Click() {}
  virtual void Form_KeyDown(int /*keyCode*/, int /*shift*/) {}
  virtual void Form_KeyPress(int /*keyAscii*/) {}
  virtual void Form_MouseDown(const MouseEvent&) {}
  // A second press of a button soon after the first, in place of its
  // Form_MouseDown.
  virtual void Form_DblClick(const MouseEvent&) {}
  virtual void Form_MouseMove(const MouseEvent&) {}
  // The program (`active`) or another one (whose thread is `otherThread`)
  // takes the activation.
  virtual void Form_ActivateApp(bool /*active*/, DWORD /*otherThread*/) {}
  virtual void Form_Activate(bool /*active*/) {}
  // The display mode changed; true when the form has dealt with it, and
  // the platform's handling is left out.
  virtual bool Form_DisplayChange() { return false; }
  // Whether the session may end.
  virtual bool Form_QueryEndSession() { return true; }
  // True when the form has dealt with the end of the session.
  virtual bool Form_EndSession() { return false; }
  // The pointer over the window; true when the form has set its shape.
  virtual bool Form_SetCursor() { return false; }
  // A click on an inactive window: whether it activates it.
  virtual bool Form_MouseActivates() { return true; }
  // Runs from the loop after PostOwnRequest; a post of its number by anyone
  // else finds none pending.
  virtual void Form_OwnRequest() {}
  // Sees every message first, for the policy that a form forwards it to;
  // true when that answered it with `result`.
  virtual bool Form_Filter(const WindowMessage&, LRESULT& /*result*/) { return false; }

  // Asks for Form_OwnRequest from the message loop; requests before it runs
  // are one request. True when this call asked.
  bool PostOwnRequest();

 private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Default(const WindowMessage& m);
  // A form loaded for ShowModal is not disabled by the modal form up now.
  enum class LoadAs { Modeless, Modal };
  bool LoadWindow(LoadAs as);
  bool AbandonLoad();
  LRESULT OnUnloadRequest();
  LRESULT OnPlaceBackRequest();
  LRESULT OnOwnRequest();
  LRESULT OnEraseBackground(HDC dc);
  LRESULT OnPaint();
  LRESULT OnControlColor(HDC dc, HWND control, const WindowMessage& m);
  LRESULT OnGetMinMaxInfo(MINMAXINFO* info, const WindowMessage& m);
  LRESULT OnTimer(UINT_PTR id, const WindowMessage& m);
  LRESULT OnButtonDown(int button, LPARAM at);
  LRESULT OnLeftButtonUp();
  // WM_NCDESTROY, or the window found gone: the one place the handle goes.
  void WindowGone();
  void Paint(HDC dc);
  void OnCommand(int id, int code, HWND control);
  // The default button's frame, as a dialog keeps it.
  void KeepDefaultLook();
  // Every move of the program's own goes through here.
  void MoveTo(int x, int y);
  // A move the program did not make, seen in the moment after the show.
  void NotePlacement(UINT msg, LPARAM lParam);
  bool HandleAccessKey(const MSG& msg);
  Control* Find(int id) const;
  bool IsLabel(const Control* control) const;

  FormLayout layout_;
  HWND owner_ = nullptr;
  FormState state_ = FormState::New;
  bool ownRequestPending_ = false;
  // Where a window manager moved the window as it was shown, the program
  // puts it back once (see PlaceBack); the put-back runs from the loop.
  PlaceBack placeBack_;
  ScreenPoint placeBackTo_{};
  bool placeBackPending_ = false;
  bool movingSelf_ = false;
  // The left button went down on the form and has not come up: an input
  // fact for Form_Click, not a step of the form's life.
  bool mouseDown_ = false;
  WindowState windowState_ = WindowState::Normal;
  int nextId_ = 100;
  std::vector<Control*> controls_;
  std::vector<Label*> labels_;
  std::vector<CommandButton*> buttons_;
  CommandButton* defaultButton_ = nullptr;
  CommandButton* cancelButton_ = nullptr;
  std::vector<Timer*> timers_;
  std::vector<LineLayout> lines_;
  struct CachedFont {
    FontStyle style;
    UniqueFont font;
  };
  std::vector<CachedFont> fonts_;
  UniqueBrush background_;
  DisabledWindows disabledByModal_;
  // Held while loaded by a form with a window menu, whose loop (and that of
  // a move or size by the mouse) is the system's.
  std::unique_ptr<ForeignLoopScope> foreignLoops_;
};

}  // namespace forms
