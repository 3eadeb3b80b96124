#pragma once
// Makes one system call of the program fail, in a process of its own that
// runs the program's real entry. The program's calls into user32, gdi32 and
// advapi32 go through this executable's import address table; the child
// replaces the entries of the calls named here with stand-ins that count
// each call and make the chosen one fail with the chosen error, and that
// write what the program did (the calls, the screen-saver activation, the
// cursor count, the end) to a log the test reads afterwards. Nothing of the
// shipped program knows of it.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace fault_injection {

// The calls that can be made to fail.
enum class Call {
  RegisterClassA,
  RegisterClassExA,
  CreateWindowExA,
  SetTimer,
  GetDC,
  CreateCompatibleDC,
  CreateCompatibleBitmap,
  LoadImageA,
  RegOpenKeyExA,
  RegQueryValueExA,
  ShowWindow,
  SetWindowPos,
};
const char* Name(Call call);

// When the count of calls starts: with the program, or with the closing
// gate's first raise of the cursor count (the first ShowCursor(TRUE) of a
// "/s" run), so that a row can name the prompt's own calls.
enum class From { Start, Gate };

// The nth call of `call` whose description holds `match` (its class and
// title, its path or value name, its interval, as the log shows them):
// named by what it makes, a row still means the same call when the program
// makes other calls around it.
struct Fault {
  Call call;
  int nth;  // 1 for the first call counted
  DWORD error;
  From from = From::Start;
  const char* match = "";
  // That call and every later one of its kind that matches: a shortage
  // that lasts, not a single refusal.
  bool onward = false;
};

// In the child: true when the environment asks for a fault run.
bool IsChild();
// In the child: installs the stand-ins, runs the program as its entry
// does, logs and returns its exit code.
int RunChild();

// What a run left in its log.
struct Log {
  std::vector<std::string> lines;
  bool FaultFired() const;
  // SPI_SETSCREENSAVEACTIVE: switched off, and on again after that.
  bool ActivationTaken() const;
  bool ActivationGivenBack() const;
  // The last count ShowCursor returned, if it was called.
  std::optional<int> LastCursorCount() const;
  // The exit code the program itself gave, if it ended through its code.
  std::optional<unsigned> ExitCode() const;
  // After the failed call, the gate lowered the cursor again (to -6 or
  // below): it gave that prompt up.
  bool GateGaveUpAfterFault() const;
  std::string Text() const;
};

// In the test: a child running "/s" with `fault`, started and watched.
class Child {
 public:
  explicit Child(const Fault& fault);
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();  // ends the child if it still runs

  bool Started() const { return process_ != nullptr; }
  // Waits until the child ended or a window of it covers the screen;
  // false when neither happened in time.
  bool WaitCoveredOrEnded(DWORD timeoutMs);
  bool Running() const;
  std::optional<DWORD> ExitCode() const;
  bool WaitEnded(DWORD timeoutMs);
  // A shown top-level window of the child over the whole primary monitor.
  bool Covering() const;
  // A shown window of the child with a caption: the password prompt.
  bool PromptUp() const;
  Log ReadLog() const;
  // Ends the child by its handle (a child of this test only).
  void End();

 private:
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  std::string logPath_;
};

// Waits until `condition` holds or the time is up, handling this thread's
// messages meanwhile.
template <typename F>
bool WaitFor(F condition, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start >= timeoutMs) return condition();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// A click in the middle of the primary monitor, as real input.
void ClickMiddle();

// The smallest rectangle of the primary monitor holding every pixel on it
// that is not black; none when all of it is black or it cannot be read.
std::optional<RECT> LitBounds();

}  // namespace fault_injection
