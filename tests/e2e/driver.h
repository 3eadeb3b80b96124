#pragma once
// What the end-to-end tests use to start the real Zimro.scr, drive it with
// real input (SendInput goes through the system's input path) and look at
// its windows, the registry and the screen.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "densities.h"

namespace e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// The Zimro.scr under test: ZIMRO_SCR, or the one this build made.
std::string ScrPath();
// A file of the source tree, by its path relative to the root.
std::string SourcePath(const std::string& relative);

// What the tests look for: the program's window titles, where its settings
// live, and the texts of its messages.
inline constexpr char kSaverTitle[] = "Screen Saver Main Form";
inline constexpr char kChangeTitle[] = "Zimro Screen Saver Password";
inline constexpr char kDesktopKey[] = "Control Panel\\Desktop";
inline constexpr char kSettingsKey[] = "Software\\Vandrel\\Zimro Screen Saver";
inline constexpr char kIncorrectPassword[] =
    "Incorrect password;\r\n\r\nCheck your screen saver password and try again.";
inline constexpr char kUnreadablePassword[] =
    "The screen saver password cannot be read.\r\n\r\n"
    "Check that you can read your settings, and then try again.";
inline constexpr char kWrongOldPassword[] =
    "The value for Old Password is not correct.\r\n\r\n"
    "Check your screen-saver password, and then try again.";

class SaverProcess {
 public:
  // Starts "<scr> <args>"; the command line is exactly that.
  explicit SaverProcess(const std::string& args);
  // Made, but not run until Resume: for starts that must come together.
  struct Suspended {};
  SaverProcess(const std::string& args, Suspended);
  void Resume();
  // Starts another program the same way: "\"<program>\" <args>".
  SaverProcess(const std::string& program, const std::string& args);
  ~SaverProcess();  // ends the process if it is still running
  SaverProcess(const SaverProcess&) = delete;
  SaverProcess& operator=(const SaverProcess&) = delete;

  bool Started() const { return info_.hProcess != nullptr; }
  DWORD Id() const { return info_.dwProcessId; }
  bool Running() const;
  // The exit code once the process has ended within `timeout`.
  std::optional<DWORD> WaitExit(Millis timeout);
  void Kill();

 private:
  void Start(const std::string& command, bool suspended = false);

  PROCESS_INFORMATION info_{};
};

// Polls until `condition` holds or `timeout` passes.
template <typename F>
bool WaitFor(F condition, Millis timeout, Millis step = 10ms) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    Sleep(static_cast<DWORD>(step.count()));
  }
}

// A visible top-level window with exactly this title, or null.
HWND FindVisibleWindow(const char* title);
HWND WaitForWindow(const char* title, Millis timeout = 5000ms);
DWORD WindowProcess(HWND window);
// The visible top-level windows of a process, topmost first.
std::vector<HWND> VisibleWindowsOf(DWORD pid);

// Looking at another process's windows.
std::string ClassOf(HWND window);
std::string TextOf(HWND window);  // the caption the system keeps
// The top-level windows of a process that `accept` picks.
std::vector<HWND> TopLevel(DWORD pid, std::function<bool(HWND)> accept);
// Its visible message boxes.
std::vector<HWND> MessageBoxes(DWORD pid);
// Children in z-order, which is the order they were created in.
std::vector<HWND> Children(HWND parent);
HWND ChildOfClass(HWND parent, const char* cls);
// The keyboard focus of the thread that owns `window`.
HWND FocusOf(HWND window);

// The stored form of a typed password, as the saver makes it.
std::string StoredForm(const std::string& typed);

// Real input, through the one driver the run uses. Each returns once the
// input is on its way, in order behind what went before; none waits for a
// program to take it in.
void MoveMouseTo(int x, int y);
void PressKey(WORD vk);
void PressKeys(std::initializer_list<WORD> chord);  // all down, then all up
void PressKeys(const std::vector<WORD>& chord);
void ClickLeft();
void TypeText(const std::string& text);
// One key, then `next` `gap` after it, timed on the input's own side (one
// xdotool call through the X server), so that the gap holds to about a
// millisecond: a program's answer to the first key can take longer.
void PressKeyThen(WORD first, Millis gap, WORD next);
// Whether the input goes through the X server (the desktop scripts' runs,
// under a window manager) rather than straight into Wine's queues.
bool InputThroughX();
// Leaves the pointer at a known spot before a case, so that no movement is
// carried over from the case before.
void ParkCursor(int x = 700, int y = 500);

// The primary screen as 0x00RRGGBB pixels, row-major, top-down.
struct Capture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Capture CaptureScreen();
// Any rectangle of the virtual screen (other monitors included).
Capture CaptureRect(const RECT& area);
// The smallest rectangle holding every pixel that is not black.
std::optional<RECT> NonBlackBounds(const Capture& capture);

// Whether anything on the screen outside `except` changes within `timeout`.
bool ScreenChangesOutside(const RECT& except, Millis timeout);
// Returns true once the saver's picture has moved twice outside `except`
// (the prompt, say). The saver's timer ticks only when nothing posted to it
// or typed is left in its queue, so by then it has taken in every message
// and every input given to it before the call: what it has not done by then
// (end, open a second prompt) it is not going to do on their account. Where
// the picture is not to be seen (covered, hidden) it is a plain wait of
// `timeout`, and false.
bool SaverCaughtUp(const RECT& except = {}, Millis timeout = 300ms);

// The 24-bit saver picture from the source tree, same layout as Capture.
Capture LoadPicture();
// Where the saver's picture is on the screen, when all of it is there: the
// non-black area must be exactly the bitmap inside its 1-pixel border (which
// is black itself where the system's frame colour is black).
std::optional<RECT> FindPicture();

// Registry helpers under HKEY_CURRENT_USER.
void SetUserString(const std::string& key, const std::string& name, const std::string& value);
void DeleteUserValue(const std::string& key, const std::string& name);
std::optional<std::string> GetUserString(const std::string& key, const std::string& name);
void DeleteUserKey(const std::string& key);

// The state every saver case starts from: no password, the system's flag
// absent, the activation on.
void ResetSaverSettings();

bool ScreenSaverActive();
void SetScreenSaverActive(bool on);
bool CursorShowing();

// The screen's density that every process started afterwards takes, and
// the same for as long as a scope lives.
using test_support::LogPixelsScope;
using test_support::SetLogPixels;

// A process sees the windows of a process of another density scaled to its
// own (Wine 10 does, as Windows does, where a new density takes a new
// session; Wine 8 scales nothing). Unless this process runs at `dpi`, the
// current case runs again in a copy of this program started at that
// density, and its result is this case's: then true, and the case returns at
// once. False when this process is at `dpi` (or is that copy), and the case
// runs here.
bool RanInAProcessAtDensity(DWORD dpi);

// True where the system draws this process's windows scaled onto the
// display: Wine 10, at a density other than the one it gives the display
// itself, gives a DPI-aware process a screen of more pixels than the display
// mode has (1280 x 960 at 120 DPI on 1024 x 768). A window's pixels then
// never reach the screen one to one, and a capture shows them resampled.
bool ScaledOntoTheDisplay();

}  // namespace e2e
