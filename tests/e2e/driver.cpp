#include "driver.h"

#include <gtest/gtest.h>

#include "e2e_paths.h"
#include "forms/registry_key.h"
#include "password/scrambler.h"
#include "start_process.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace e2e {

std::string ScrPath() {
  const char* path = std::getenv("ZIMRO_SCR");
  return path ? path : kBuiltScr;
}

std::string SourcePath(const std::string& relative) {
  return std::string(kSourceDir) + "\\" + relative;
}

SaverProcess::SaverProcess(const std::string& args) {
  std::string command = "\"" + ScrPath() + "\"";
  if (!args.empty()) command += " " + args;
  Start(command);
}

SaverProcess::SaverProcess(const std::string& program, const std::string& args) {
  std::string command = "\"" + program + "\"";
  if (!args.empty()) command += " " + args;
  Start(command);
}

SaverProcess::SaverProcess(const std::string& args, Suspended) {
  Start("\"" + ScrPath() + "\" " + args, true);
}

void SaverProcess::Resume() {
  if (!info_.hThread) return;
  ResumeThread(info_.hThread);
  CloseHandle(info_.hThread);
  info_.hThread = nullptr;
}

namespace {

// Every program a case starts ends with this test program, also when the
// case is cut short (a time-out ends the process before any destructor
// runs): a saver left running would make every later case's "/c" and "/a"
// step aside for it.
HANDLE CaseJob() {
  static HANDLE job = [] {
    HANDLE j = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (j) SetInformationJobObject(j, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return j;
  }();
  return job;
}

}  // namespace

void SaverProcess::Start(const std::string& command, bool suspended) {
  STARTUPINFOA si{sizeof si};
  if (!test_support::StartProcess(command, FALSE, si, info_,
                                  suspended ? CREATE_SUSPENDED : 0)) {
    info_ = {};
    return;
  }
  if (HANDLE job = CaseJob()) AssignProcessToJobObject(job, info_.hProcess);
  if (suspended) return;
  CloseHandle(info_.hThread);
  info_.hThread = nullptr;
  // A process that has shown no window yet is still starting up.
  WaitForInputIdle(info_.hProcess, 5000);
}

SaverProcess::~SaverProcess() {
  Kill();
  if (info_.hThread) CloseHandle(info_.hThread);
  if (info_.hProcess) CloseHandle(info_.hProcess);
}

bool SaverProcess::Running() const {
  return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> SaverProcess::WaitExit(Millis timeout) {
  if (!info_.hProcess) return std::nullopt;
  if (WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
    return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

void SaverProcess::Kill() {
  if (Running()) {
    TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
  }
}

HWND FindVisibleWindow(const char* title) {
  HWND window = FindWindowA(nullptr, title);
  return window && IsWindowVisible(window) ? window : nullptr;
}

HWND WaitForWindow(const char* title, Millis timeout) {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindVisibleWindow(title)) != nullptr; }, timeout);
  return found;
}

DWORD WindowProcess(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

std::vector<HWND> VisibleWindowsOf(DWORD pid) {
  std::vector<HWND> windows;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    // Under Wine the program keeps a window of one pixel with nothing of it
    // shown, for the X keyboard focus; it is no window the user sees.
    if (IsWindowVisible(w) && WindowProcess(w) == pid && ClassOf(w) != "ZimroKeyboardCarrier")
      windows.push_back(w);
  }
  return windows;
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

namespace {

struct Collect {
  DWORD pid;
  std::function<bool(HWND)> accept;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectOne(HWND window, LPARAM param) {
  auto* c = reinterpret_cast<Collect*>(param);
  if (WindowProcess(window) == c->pid && c->accept(window)) c->found.push_back(window);
  return TRUE;
}

void UpperAnsi(std::string& text) {
  if (!text.empty()) CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
}

}  // namespace

std::vector<HWND> TopLevel(DWORD pid, std::function<bool(HWND)> accept) {
  Collect collect{pid, std::move(accept), {}};
  EnumWindows(&CollectOne, reinterpret_cast<LPARAM>(&collect));
  return collect.found;
}

std::vector<HWND> MessageBoxes(DWORD pid) {
  return TopLevel(pid, [](HWND w) { return IsWindowVisible(w) && ClassOf(w) == "#32770"; });
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    children.push_back(c);
  return children;
}

HWND ChildOfClass(HWND parent, const char* cls) {
  for (HWND c : Children(parent))
    if (ClassOf(c) == cls) return c;
  return nullptr;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::string StoredForm(const std::string& typed) {
  return zimro::ScramblePassword(typed, &UpperAnsi);
}

namespace {

// How input reaches the programs under test. One of the two is chosen for
// the whole run, and every case's input goes through it. SendInput puts the
// input straight into Wine's queues, in order and at once: without a window
// manager that is the system's input path, and the quickest. Under a window
// manager the keys go to the window that has the X server's focus, which
// SendInput never asks; there (ZIMRO_E2E_X_INPUT=1, as the desktop scripts
// set it) the input goes through the X server by xdotool, one Unix process a
// call. Neither waits for the program to take the input in: a case waits
// for the input's effect, or for SaverCaughtUp where the effect is that
// nothing happens.
class InputDriver {
 public:
  virtual ~InputDriver() = default;
  virtual void Move(int x, int y) = 0;  // virtual-screen coordinates
  virtual void Chord(const std::vector<WORD>& keys) = 0;  // all down, then all up
  virtual void Click() = 0;
  virtual void Type(const std::string& text) = 0;
  virtual void KeyThen(WORD first, Millis gap, WORD next) = 0;
};

class SystemInput : public InputDriver {
 public:
  void Move(int x, int y) override {
    // Absolute coordinates over the whole virtual screen, so that every
    // monitor can be reached.
    const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>(((x - vx) * 65535LL + (w - 1) / 2) / (w - 1));
    in.mi.dy = static_cast<LONG>(((y - vy) * 65535LL + (h - 1) / 2) / (h - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    Send({in});
  }
  void Chord(const std::vector<WORD>& keys) override {
    std::vector<INPUT> events;
    for (WORD vk : keys) events.push_back(Key(vk, false));
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) events.push_back(Key(*it, true));
    Send(events);
  }
  void Click() override {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT up = in;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    Send({in, up});
  }
  void Type(const std::string& text) override {
    std::vector<INPUT> events;
    for (char c : text) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wScan = static_cast<unsigned char>(c);
      in.ki.dwFlags = KEYEVENTF_UNICODE;
      events.push_back(in);
      in.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
      events.push_back(in);
    }
    Send(events);
  }
  void KeyThen(WORD first, Millis gap, WORD next) override {
    Chord({first});
    // Sleep's granularity is about the gaps asked for.
    LARGE_INTEGER frequency{}, start{}, now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const LONGLONG ticks = frequency.QuadPart * gap.count() / 1000;
    do QueryPerformanceCounter(&now);
    while (now.QuadPart - start.QuadPart < ticks);
    Chord({next});
  }

 private:
  static INPUT Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
  }
  // One call for the lot, so that nothing comes between its events.
  static void Send(std::vector<INPUT> events) {
    if (events.empty()) return;
    const UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    if (sent != events.size()) ADD_FAILURE() << "SendInput took " << sent << " of " << events.size();
  }
};

class XInput : public InputDriver {
 public:
  void Move(int x, int y) override {
    // The X screen starts at the virtual screen's top-left corner.
    const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    Run("mousemove " + std::to_string(x - vx) + " " + std::to_string(y - vy));
    // Done once Wine has seen the movement, so that none arrives later.
    WaitFor([&] {
      POINT at{};
      return GetCursorPos(&at) && at.x == x && at.y == y;
    }, 2000ms, 5ms);
    Sleep(kSettle);
  }
  void Chord(const std::vector<WORD>& keys) override {
    std::string names;
    for (WORD vk : keys) names += (names.empty() ? "" : "+") + Name(vk);
    if (!names.empty()) Run("key " + names);
    Sleep(kSettle);
  }
  void Click() override {
    Run("click 1");
    Sleep(kSettle);
  }
  void Type(const std::string& text) override {
    // Letters and digits only reach here; the shell's quotes keep them one word.
    if (!text.empty()) Run("type --delay 20 '" + text + "'");
    Sleep(kSettle + 20);
  }
  void KeyThen(WORD first, Millis gap, WORD next) override {
    // Each key goes down and up at once; xdotool's sleep takes fractions of
    // a second.
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(gap.count()) / 1000.0);
    Run("key --delay 0 " + Name(first) + " sleep " + seconds + " key --delay 0 " + Name(next));
    Sleep(kSettle);
  }

 private:
  // Under a window manager the X focus follows what the program asks only
  // once the manager has acted, and nothing in Wine shows when that is:
  // these cases keep the pause after each input they always had.
  static constexpr DWORD kSettle = 30;

  // Wine gives no exit code for a Unix program, so each run leaves a mark
  // when done.
  static void Run(const std::string& args) {
    static int runs = 0;
    static const ULONGLONG started = GetTickCount64();
    // Process ids are only unique within one prefix, and suites of several
    // prefixes run side by side: the mark lives beside this run's prefix.
    const char* prefix = std::getenv("WINEPREFIX");
    const std::string dir = prefix && *prefix ? std::string(prefix) + "/.." : std::string("/tmp");
    const std::string mark = dir + "/zimro-x-input-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(started) + "-" + std::to_string(++runs);
    std::string command = "/bin/sh -c \"/usr/bin/xdotool " + args + "; : > '" + mark + "'\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!test_support::StartProcess(command, FALSE, si, pi)) {
      ADD_FAILURE() << "xdotool did not start: " << GetLastError();
      return;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const std::string seen = "Z:" + mark;
    if (!WaitFor([&] { return GetFileAttributesA(seen.c_str()) != INVALID_FILE_ATTRIBUTES; },
                 5000ms, 2ms))
      ADD_FAILURE() << "xdotool " << args << " did not finish";
    DeleteFileA(seen.c_str());
  }

  static std::string Name(WORD vk) {
    switch (vk) {
      case VK_SPACE: return "space";
      case VK_RETURN: return "Return";
      case VK_ESCAPE: return "Escape";
      case VK_TAB: return "Tab";
      case VK_MENU: return "alt";
      case VK_CONTROL: return "ctrl";
      case VK_SHIFT: return "shift";
      case VK_LWIN: return "super";
      case VK_DELETE: return "Delete";
      case VK_BACK: return "BackSpace";
      case VK_INSERT: return "Insert";
      case VK_HOME: return "Home";
      case VK_END: return "End";
      default: break;
    }
    if (vk >= VK_F1 && vk <= VK_F12) return "F" + std::to_string(vk - VK_F1 + 1);
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
      return std::string(1, static_cast<char>(std::tolower(vk)));
    ADD_FAILURE() << "no X name for key " << vk;
    return "space";
  }
};

InputDriver& Input() {
  static InputDriver& driver = InputThroughX() ? static_cast<InputDriver&>(*new XInput)
                                               : static_cast<InputDriver&>(*new SystemInput);
  return driver;
}

}  // namespace

bool InputThroughX() {
  static const bool on = [] {
    char value[8] = {};
    return GetEnvironmentVariableA("ZIMRO_E2E_X_INPUT", value, sizeof value) > 0 &&
           std::string(value) == "1";
  }();
  return on;
}

void MoveMouseTo(int x, int y) { Input().Move(x, y); }
void PressKey(WORD vk) { Input().Chord({vk}); }
void PressKeys(std::initializer_list<WORD> chord) { Input().Chord(chord); }
void PressKeys(const std::vector<WORD>& chord) { Input().Chord(chord); }
void ClickLeft() { Input().Click(); }
void TypeText(const std::string& text) { Input().Type(text); }
void PressKeyThen(WORD first, Millis gap, WORD next) { Input().KeyThen(first, gap, next); }

void ParkCursor(int x, int y) {
  SetCursorPos(x, y);
  MoveMouseTo(x, y);
}

Capture CaptureScreen() {
  return CaptureRect({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

Capture CaptureRect(const RECT& area) {
  Capture capture;
  capture.width = area.right - area.left;
  capture.height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = capture.width;
  bi.bmiHeader.biHeight = -capture.height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, capture.width, capture.height, screen, area.left, area.top, SRCCOPY);
  GdiFlush();
  const auto* p = static_cast<const std::uint32_t*>(bits);
  capture.pixels.assign(p, p + static_cast<size_t>(capture.width) * capture.height);
  for (auto& px : capture.pixels) px &= 0x00FFFFFF;
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return capture;
}

namespace {

bool SameOutside(const Capture& a, const Capture& b, const RECT& except) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (!PtInRect(&except, POINT{x, y}) && a.At(x, y) != b.At(x, y)) return false;
  return true;
}

}  // namespace

bool ScreenChangesOutside(const RECT& except, Millis timeout) {
  const Capture before = CaptureScreen();
  return WaitFor([&] { return !SameOutside(CaptureScreen(), before, except); }, timeout, 5ms);
}

bool SaverCaughtUp(const RECT& except, Millis timeout) {
  // The first change seen may be one drawn before the call that reached
  // the screen late; the second is a tick after it.
  Capture last = CaptureScreen();
  int changes = 0;
  return WaitFor(
      [&] {
        Capture now = CaptureScreen();
        if (SameOutside(now, last, except)) return false;
        last = std::move(now);
        return ++changes >= 2;
      },
      timeout, 2ms);
}

std::optional<RECT> NonBlackBounds(const Capture& c) {
  RECT r{c.width, c.height, -1, -1};
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      if (c.At(x, y) == 0) continue;
      r.left = std::min<LONG>(r.left, x);
      r.top = std::min<LONG>(r.top, y);
      r.right = std::max<LONG>(r.right, x + 1);
      r.bottom = std::max<LONG>(r.bottom, y + 1);
    }
  }
  if (r.right < 0) return std::nullopt;
  return r;
}

Capture LoadPicture() {
  Capture picture;
  std::ifstream file(SourcePath("src\\resources\\zimro.bmp"), std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), {});
  if (data.size() != 142854) return picture;
  picture.width = 400;
  picture.height = 119;
  picture.pixels.resize(400 * 119);
  for (int y = 0; y < 119; ++y) {
    const unsigned char* row = data.data() + 54 + static_cast<size_t>(118 - y) * 1200;
    for (int x = 0; x < 400; ++x) {
      const unsigned char* px = row + x * 3;
      picture.pixels[static_cast<size_t>(y) * 400 + x] =
          (static_cast<std::uint32_t>(px[2]) << 16) | (px[1] << 8) | px[0];
    }
  }
  return picture;
}

// A setting that cannot be written fails the case: it would test the state
// it meant to leave behind.
void SetUserString(const std::string& key, const std::string& name, const std::string& value) {
  auto [k, rc] = forms::CreateKey(HKEY_CURRENT_USER, key.c_str(), KEY_SET_VALUE);
  if (rc == ERROR_SUCCESS)
    rc = RegSetValueExA(k.get(), name.c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1));
  EXPECT_EQ(rc, ERROR_SUCCESS) << "could not write " << key << "\\" << name;
}

void DeleteUserValue(const std::string& key, const std::string& name) {
  if (auto [k, rc] = forms::OpenKey(HKEY_CURRENT_USER, key.c_str(), KEY_SET_VALUE);
      rc == ERROR_SUCCESS)
    RegDeleteValueA(k.get(), name.c_str());
}

std::optional<std::string> GetUserString(const std::string& key, const std::string& name) {
  char buffer[4096];
  DWORD size = sizeof buffer - 1, type = 0;
  auto [k, opened] = forms::OpenKey(HKEY_CURRENT_USER, key.c_str(), KEY_QUERY_VALUE);
  if (opened != ERROR_SUCCESS) return std::nullopt;
  const LONG rc = RegQueryValueExA(k.get(), name.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(buffer), &size);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  buffer[size] = '\0';
  return std::string(buffer);
}

void DeleteUserKey(const std::string& key) { RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str()); }

// A change that is not written to the profile is kept by Wine under this
// volatile key, where every process sees it at once; a process's own
// SystemParametersInfo reads a copy it took when it first asked.
constexpr char kWineTemporaryDesktop[] =
    "Software\\Wine\\Temporary System Parameters\\Control Panel\\Desktop";

void ResetSaverSettings() {
  DeleteUserValue("Control Panel\\Desktop", "ScreenSaveUsePassword");
  DeleteUserKey("Software\\Vandrel\\Zimro Screen Saver");
  SetScreenSaverActive(true);
}

bool ScreenSaverActive() {
  if (const auto value = GetUserString(kWineTemporaryDesktop, "ScreenSaveActive"))
    return *value != "0";
  BOOL active = FALSE;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  return active != FALSE;
}

void SetScreenSaverActive(bool on) {
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, on ? TRUE : FALSE, nullptr, 0);
  if (GetUserString(kWineTemporaryDesktop, "ScreenSaveActive"))
    SetUserString(kWineTemporaryDesktop, "ScreenSaveActive", on ? "1" : "0");
}

bool RanInAProcessAtDensity(DWORD dpi) {
  constexpr char kCopy[] = "ZIMRO_E2E_DENSITY_COPY";
  HDC screen = GetDC(nullptr);
  const int own = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  if (own == static_cast<int>(dpi) || GetEnvironmentVariableA(kCopy, nullptr, 0) > 0) return false;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string command = "\"" + std::string(self) + "\" --gtest_filter=" +
                              info->test_suite_name() + "." + info->name();
  SetLogPixels(dpi);
  // The copy writes where this program does, so that its case reads as one.
  std::fflush(stdout);
  STARTUPINFOA si{sizeof si};
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  SetEnvironmentVariableA(kCopy, "1");
  const BOOL started = test_support::StartProcess(command, TRUE, si, pi);
  SetEnvironmentVariableA(kCopy, nullptr);
  if (!started) {
    ADD_FAILURE() << "the case's copy at " << dpi << " DPI did not start: " << GetLastError();
    SetLogPixels(96);
    return true;
  }
  if (HANDLE job = CaseJob()) AssignProcessToJobObject(job, pi.hProcess);
  CloseHandle(pi.hThread);
  const bool ended = WaitForSingleObject(pi.hProcess, 100000) == WAIT_OBJECT_0;
  DWORD code = 1;
  if (!ended) TerminateProcess(pi.hProcess, 1);
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  SetLogPixels(96);
  EXPECT_TRUE(ended) << "the case's copy at " << dpi << " DPI did not end";
  EXPECT_EQ(code, 0u) << "the case failed in its copy at " << dpi << " DPI (its output is above)";
  return true;
}

bool ScaledOntoTheDisplay() {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return false;
  return static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)) != mode.dmPelsWidth ||
         static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN)) != mode.dmPelsHeight;
}

namespace {

// A case that was killed (a timeout) cannot put the density back; every test
// program therefore starts the saver at 96 unless a case asks otherwise.
class DefaultDensity : public ::testing::Environment {
 public:
  void SetUp() override { SetLogPixels(96); }
};

[[maybe_unused]] ::testing::Environment* const kDefaultDensity =
    ::testing::AddGlobalTestEnvironment(new DefaultDensity);

}  // namespace

bool CursorShowing() {
  CURSORINFO info{sizeof info};
  GetCursorInfo(&info);
  return (info.flags & CURSOR_SHOWING) != 0;
}

// A capture can catch a tick half-drawn, so a few are tried.
std::optional<RECT> FindPicture() {
  static const Capture picture = LoadPicture();
  for (int attempt = 0; attempt < 5; ++attempt) {
    const Capture screen = CaptureScreen();
    auto bounds = NonBlackBounds(screen);
    if (!bounds) continue;
    if (bounds->right - bounds->left == 402 && bounds->bottom - bounds->top == 121)
      InflateRect(&*bounds, -1, -1);
    if (bounds->right - bounds->left != 400 || bounds->bottom - bounds->top != 119) continue;
    bool same = true;
    for (int y = 0; y < 119 && same; ++y)
      for (int x = 0; x < 400 && same; ++x)
        same = screen.At(bounds->left + x, bounds->top + y) == picture.At(x, y);
    if (same) return bounds;
    Sleep(5);
  }
  return std::nullopt;
}

}  // namespace e2e
