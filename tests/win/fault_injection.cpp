#include "fault_injection.h"

#include <imm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "forms/app.h"
#include "forms/unique_handle.h"
#include "start_process.h"
#include "startup/main.h"

namespace fault_injection {
namespace {

constexpr char kFaultVariable[] = "ZIMRO_FAULT";
constexpr char kLogVariable[] = "ZIMRO_FAULT_LOG";

constexpr std::array<const char*, 12> kNames = {
    "RegisterClassA", "RegisterClassExA", "CreateWindowExA",        "SetTimer",
    "GetDC",          "CreateCompatibleDC", "CreateCompatibleBitmap", "LoadImageA",
    "RegOpenKeyExA",  "RegQueryValueExA", "ShowWindow",             "SetWindowPos"};

struct CloseHandleDeleter {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
// CreateFile's "none" is -1: the policy the owner was given for it.
using UniqueFile =
    forms::unique_handle<HANDLE, CloseHandleDeleter, forms::MinusOneIsInvalid<HANDLE>>;

// ---- the child's side --------------------------------------------------

struct ChildState {
  Fault fault{};
  bool armed = false;        // counting has begun (at once, or with the gate)
  bool fired = false;
  std::string match;         // what fault.match points to
  std::array<int, kNames.size()> counted{};
  int matched = 0;           // calls of the fault's kind that match it
  std::array<int, kNames.size()> logged{};
  std::array<void*, kNames.size()> real{};
  void* realShowCursor = nullptr;
  void* realSystemParametersInfoA = nullptr;
  void* realExitProcess = nullptr;
  UniqueFile log;
};
ChildState& ChildSide() {
  static ChildState& state = *new ChildState;  // outlives every static of the program
  return state;
}

void Write(const char* text) {
  ChildState& s = ChildSide();
  if (!s.log) return;
  DWORD written = 0;
  WriteFile(s.log.get(), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  WriteFile(s.log.get(), "\n", 1, &written, nullptr);
}

// Counts a call and says whether it is the one to fail. The first calls of
// each kind are logged, so that a row can be read off a run.
bool Fails(Call call, const char* detail = "") {
  ChildState& s = ChildSide();
  const auto i = static_cast<size_t>(call);
  if (!s.armed) return false;
  const int n = ++s.counted[i];
  char line[300];
  if (s.logged[i] < 40) {
    ++s.logged[i];
    std::snprintf(line, sizeof line, "call %s %d %s", kNames[i], n, detail);
    Write(line);
  }
  if ((s.fired && !s.fault.onward) || call != s.fault.call || !std::strstr(detail, s.fault.match))
    return false;
  if (++s.matched < s.fault.nth) return false;
  if (s.fired) return true;  // onward: logged once
  s.fired = true;
  std::snprintf(line, sizeof line, "fault %s %d (%s %d) error %lu", kNames[i], n, s.fault.match,
                s.matched, static_cast<unsigned long>(s.fault.error));
  Write(line);
  return true;
}

template <typename F>
F Real(Call call) {
  return reinterpret_cast<F>(ChildSide().real[static_cast<size_t>(call)]);
}

std::string ClassText(LPCSTR name) {
  if (!name) return "";
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<UINT_PTR>(name));
  return name;
}

ATOM WINAPI FakeRegisterClassA(const WNDCLASSA* wc) {
  if (Fails(Call::RegisterClassA, ClassText(wc->lpszClassName).c_str())) {
    SetLastError(ChildSide().fault.error);
    return 0;
  }
  return Real<decltype(&RegisterClassA)>(Call::RegisterClassA)(wc);
}

ATOM WINAPI FakeRegisterClassExA(const WNDCLASSEXA* wc) {
  if (Fails(Call::RegisterClassExA, ClassText(wc->lpszClassName).c_str())) {
    SetLastError(ChildSide().fault.error);
    return 0;
  }
  return Real<decltype(&RegisterClassExA)>(Call::RegisterClassExA)(wc);
}

HWND WINAPI FakeCreateWindowExA(DWORD ex, LPCSTR cls, LPCSTR title, DWORD style, int x, int y,
                                int w, int h, HWND parent, HMENU menu, HINSTANCE instance,
                                LPVOID param) {
  const std::string detail = ClassText(cls) + " '" + (title ? title : "") + "'";
  if (Fails(Call::CreateWindowExA, detail.c_str())) {
    SetLastError(ChildSide().fault.error);
    return nullptr;
  }
  return Real<decltype(&CreateWindowExA)>(Call::CreateWindowExA)(ex, cls, title, style, x, y, w,
                                                                   h, parent, menu, instance,
                                                                   param);
}

UINT_PTR WINAPI FakeSetTimer(HWND window, UINT_PTR id, UINT ms, TIMERPROC proc) {
  const std::string detail = "interval " + std::to_string(ms) + " ms";
  if (Fails(Call::SetTimer, detail.c_str())) {
    SetLastError(ChildSide().fault.error);
    return 0;
  }
  return Real<decltype(&SetTimer)>(Call::SetTimer)(window, id, ms, proc);
}

// A window's title, for the log and the rows' matches; read without a
// message, which would reach the program's window procedure in the middle
// of the call.
std::string Titled(HWND window) {
  wchar_t title[128] = {};
  if (window) InternalGetWindowText(window, title, 128);
  std::string text = "'";
  for (const wchar_t* c = title; *c; ++c) text += *c < 128 ? static_cast<char>(*c) : '?';
  return text + "'";
}

HDC WINAPI FakeGetDC(HWND window) {
  if (Fails(Call::GetDC, window ? Titled(window).c_str() : "screen")) return nullptr;
  return Real<decltype(&GetDC)>(Call::GetDC)(window);
}

HDC WINAPI FakeCreateCompatibleDC(HDC dc) {
  if (Fails(Call::CreateCompatibleDC)) return nullptr;
  return Real<decltype(&CreateCompatibleDC)>(Call::CreateCompatibleDC)(dc);
}

HBITMAP WINAPI FakeCreateCompatibleBitmap(HDC dc, int w, int h) {
  if (Fails(Call::CreateCompatibleBitmap)) return nullptr;
  return Real<decltype(&CreateCompatibleBitmap)>(Call::CreateCompatibleBitmap)(dc, w, h);
}

HANDLE WINAPI FakeLoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int w, int h,
                             UINT flags) {
  const std::string detail = ClassText(name) + (type == IMAGE_BITMAP ? " bitmap" : " icon");
  if (Fails(Call::LoadImageA, detail.c_str())) {
    SetLastError(ChildSide().fault.error);
    return nullptr;
  }
  return Real<decltype(&LoadImageA)>(Call::LoadImageA)(instance, name, type, w, h, flags);
}

LSTATUS WINAPI FakeRegOpenKeyExA(HKEY root, LPCSTR path, DWORD options, REGSAM access,
                                 PHKEY out) {
  if (Fails(Call::RegOpenKeyExA, path ? path : ""))
    return static_cast<LSTATUS>(ChildSide().fault.error);
  return Real<decltype(&RegOpenKeyExA)>(Call::RegOpenKeyExA)(root, path, options, access, out);
}

LSTATUS WINAPI FakeRegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type,
                                    LPBYTE data, LPDWORD size) {
  if (Fails(Call::RegQueryValueExA, name ? name : ""))
    return static_cast<LSTATUS>(ChildSide().fault.error);
  return Real<decltype(&RegQueryValueExA)>(Call::RegQueryValueExA)(key, name, reserved, type,
                                                                     data, size);
}

BOOL WINAPI FakeShowWindow(HWND window, int command) {
  const std::string detail = Titled(window) + " command " + std::to_string(command);
  if (Fails(Call::ShowWindow, detail.c_str())) return FALSE;
  return Real<decltype(&ShowWindow)>(Call::ShowWindow)(window, command);
}

BOOL WINAPI FakeSetWindowPos(HWND window, HWND after, int x, int y, int w, int h, UINT flags) {
  const std::string detail = Titled(window) + (after == HWND_TOPMOST ? " topmost" : "");
  if (Fails(Call::SetWindowPos, detail.c_str())) {
    SetLastError(ChildSide().fault.error);
    return FALSE;
  }
  return Real<decltype(&SetWindowPos)>(Call::SetWindowPos)(window, after, x, y, w, h, flags);
}

// Watched, never failed: what the end of a run must have given back.
int WINAPI FakeShowCursor(BOOL show) {
  ChildState& s = ChildSide();
  // The gate's raise is the first raise of a "/s" run.
  if (show && s.fault.from == From::Gate && !s.armed) {
    s.armed = true;
    Write("gate");
  }
  const int count = reinterpret_cast<decltype(&ShowCursor)>(s.realShowCursor)(show);
  Write(("cursor " + std::to_string(count)).c_str());
  return count;
}

BOOL WINAPI FakeSystemParametersInfoA(UINT action, UINT param, PVOID data, UINT ini) {
  if (action == SPI_SETSCREENSAVEACTIVE) Write(param ? "active 1" : "active 0");
  return reinterpret_cast<decltype(&SystemParametersInfoA)>(ChildSide().realSystemParametersInfoA)(
      action, param, data, ini);
}

void WINAPI FakeExitProcess(UINT code) {
  Write(("exit " + std::to_string(code)).c_str());
  reinterpret_cast<decltype(&ExitProcess)>(ChildSide().realExitProcess)(code);
}

// Points every import of `function` from `dll` in this executable at
// `replacement`; the address it had goes to `original`. False when the
// executable does not import it.
bool Patch(const char* dll, const char* function, void* replacement, void** original) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!imports.VirtualAddress) return false;
  bool patched = false;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       d->Name; ++d) {
    if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
        base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      DWORD old = 0;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
      *original = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
      patched = true;
    }
  }
  return patched;
}

// "name:nth:error:from:match", the match being the rest of the text.
bool ParseFault(const char* text, Fault& fault, std::string& match) {
  char name[64] = {};
  int nth = 0;
  unsigned long error = 0;
  char from[16] = {};
  int onward = 0, used = 0;
  if (std::sscanf(text, "%63[^:]:%d:%lu:%15[^:]:%d:%n", name, &nth, &error, from, &onward,
                  &used) != 5 ||
      used == 0)
    return false;
  match = text + used;
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (std::strcmp(kNames[i], name) == 0) {
      fault = {static_cast<Call>(i), nth, static_cast<DWORD>(error),
               std::strcmp(from, "gate") == 0 ? From::Gate : From::Start, match.c_str(),
               onward != 0};
      return true;
    }
  }
  return false;
}

// Every stand-in must take its place: a row whose call was not patched
// would pass without anything having failed.
bool InstallAll() {
  ChildState& s = ChildSide();
  struct Entry { const char* dll; Call call; void* fake; };
  const Entry entries[] = {
      {"user32.dll", Call::RegisterClassA, reinterpret_cast<void*>(&FakeRegisterClassA)},
      {"user32.dll", Call::RegisterClassExA, reinterpret_cast<void*>(&FakeRegisterClassExA)},
      {"user32.dll", Call::CreateWindowExA, reinterpret_cast<void*>(&FakeCreateWindowExA)},
      {"user32.dll", Call::SetTimer, reinterpret_cast<void*>(&FakeSetTimer)},
      {"user32.dll", Call::GetDC, reinterpret_cast<void*>(&FakeGetDC)},
      {"gdi32.dll", Call::CreateCompatibleDC, reinterpret_cast<void*>(&FakeCreateCompatibleDC)},
      {"gdi32.dll", Call::CreateCompatibleBitmap,
       reinterpret_cast<void*>(&FakeCreateCompatibleBitmap)},
      {"user32.dll", Call::LoadImageA, reinterpret_cast<void*>(&FakeLoadImageA)},
      {"advapi32.dll", Call::RegOpenKeyExA, reinterpret_cast<void*>(&FakeRegOpenKeyExA)},
      {"advapi32.dll", Call::RegQueryValueExA, reinterpret_cast<void*>(&FakeRegQueryValueExA)},
      {"user32.dll", Call::ShowWindow, reinterpret_cast<void*>(&FakeShowWindow)},
      {"user32.dll", Call::SetWindowPos, reinterpret_cast<void*>(&FakeSetWindowPos)},
  };
  bool all = true;
  for (const Entry& e : entries) {
    if (!Patch(e.dll, kNames[static_cast<size_t>(e.call)], e.fake,
               &s.real[static_cast<size_t>(e.call)])) {
      Write((std::string("unpatched ") + kNames[static_cast<size_t>(e.call)]).c_str());
      all = false;
    }
  }
  all &= Patch("user32.dll", "ShowCursor", reinterpret_cast<void*>(&FakeShowCursor),
               &s.realShowCursor);
  all &= Patch("user32.dll", "SystemParametersInfoA",
               reinterpret_cast<void*>(&FakeSystemParametersInfoA), &s.realSystemParametersInfoA);
  all &= Patch("kernel32.dll", "ExitProcess", reinterpret_cast<void*>(&FakeExitProcess),
               &s.realExitProcess);
  return all;
}

// The exit code of a child that could not set itself up.
constexpr int kHarnessBroken = 99;

}  // namespace

const char* Name(Call call) { return kNames[static_cast<size_t>(call)]; }

bool IsChild() { return std::getenv(kFaultVariable) != nullptr; }

int RunChild() {
  ChildState& s = ChildSide();
  const char* logPath = std::getenv(kLogVariable);
  if (logPath)
    s.log.reset(CreateFileA(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!ParseFault(std::getenv(kFaultVariable), s.fault, s.match)) {
    Write("bad fault");
    return kHarnessBroken;
  }
  if (!InstallAll()) return kHarnessBroken;
  s.armed = s.fault.from == From::Start;
  Write("start");
  // As the program's own entry does.
  ImmDisableIME(0);
  const int code = forms::App::Run(GetModuleHandleA(nullptr), zimro::kAppTitle, &zimro::Main);
  Write(("exit " + std::to_string(code)).c_str());
  return code;
}

// ---- the log -----------------------------------------------------------

bool Log::FaultFired() const {
  for (const auto& l : lines)
    if (l.rfind("fault ", 0) == 0) return true;
  return false;
}

bool Log::ActivationTaken() const {
  for (const auto& l : lines)
    if (l == "active 0") return true;
  return false;
}

bool Log::ActivationGivenBack() const {
  bool off = false;
  for (const auto& l : lines) {
    if (l == "active 0") off = true;
    if (l == "active 1") off = false;
  }
  return !off;
}

std::optional<int> Log::LastCursorCount() const {
  std::optional<int> count;
  for (const auto& l : lines)
    if (l.rfind("cursor ", 0) == 0) count = std::atoi(l.c_str() + 7);
  return count;
}

bool Log::GateGaveUpAfterFault() const {
  bool fired = false;
  for (const auto& l : lines) {
    if (l.rfind("fault ", 0) == 0) fired = true;
    if (fired && l.rfind("cursor ", 0) == 0 && std::atoi(l.c_str() + 7) <= -6) return true;
  }
  return false;
}

std::optional<unsigned> Log::ExitCode() const {
  std::optional<unsigned> code;
  for (const auto& l : lines)
    if (l.rfind("exit ", 0) == 0)
      code = static_cast<unsigned>(std::strtoul(l.c_str() + 5, nullptr, 10));
  return code;
}

std::string Log::Text() const {
  std::string text;
  for (const auto& l : lines) text += "    " + l + "\n";
  return text;
}

// ---- the test's side ---------------------------------------------------

namespace {

std::string FaultText(const Fault& f) {
  return std::string(Name(f.call)) + ":" + std::to_string(f.nth) + ":" +
         std::to_string(f.error) + ":" + (f.from == From::Gate ? "gate" : "start") + ":" +
         (f.onward ? "1" : "0") + ":" + f.match;
}

struct Search {
  DWORD pid;
  bool (*match)(HWND);
  bool found = false;
};

BOOL CALLBACK FindOf(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search.pid && IsWindowVisible(window) && search.match(window)) {
    search.found = true;
    return FALSE;
  }
  return TRUE;
}

bool AnyWindowOf(DWORD pid, bool (*match)(HWND)) {
  Search search{pid, match};
  EnumWindows(&FindOf, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool CoversPrimary(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.left <= 0 && r.top <= 0 && r.right >= GetSystemMetrics(SM_CXSCREEN) &&
         r.bottom >= GetSystemMetrics(SM_CYSCREEN);
}

bool HasCaption(HWND window) {
  return (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

}  // namespace

Child::Child(const Fault& fault) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  logPath_ = std::string(temp) + "zimro_fault_" + std::to_string(GetCurrentProcessId()) + ".log";
  DeleteFileA(logPath_.c_str());
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  SetEnvironmentVariableA(kFaultVariable, FaultText(fault).c_str());
  SetEnvironmentVariableA(kLogVariable, logPath_.c_str());
  std::string command = "\"" + std::string(self) + "\" /s";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const BOOL started = test_support::StartProcess(command, FALSE, si, pi);
  SetEnvironmentVariableA(kFaultVariable, nullptr);
  SetEnvironmentVariableA(kLogVariable, nullptr);
  if (!started) return;
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  pid_ = pi.dwProcessId;
}

Child::~Child() {
  End();
  if (process_) CloseHandle(process_);
  DeleteFileA(logPath_.c_str());
}

bool Child::Running() const {
  return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Child::ExitCode() const {
  DWORD code = 0;
  if (!process_ || Running() || !GetExitCodeProcess(process_, &code)) return std::nullopt;
  return code;
}

bool Child::WaitEnded(DWORD timeoutMs) {
  return WaitFor([this] { return !Running(); }, timeoutMs);
}

bool Child::WaitCoveredOrEnded(DWORD timeoutMs) {
  return WaitFor([this] { return !Running() || Covering(); }, timeoutMs);
}

bool Child::Covering() const { return Running() && AnyWindowOf(pid_, &CoversPrimary); }

bool Child::PromptUp() const { return Running() && AnyWindowOf(pid_, &HasCaption); }

Log Child::ReadLog() const {
  Log log;
  UniqueFile file(CreateFileA(logPath_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return log;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
    text.append(buffer, got);
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    log.lines.push_back(text.substr(start, end - start));
  return log;
}

void Child::End() {
  if (!Running()) return;
  TerminateProcess(process_, 1);
  WaitForSingleObject(process_, 5000);
}

std::optional<RECT> LitBounds() {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::optional<RECT> lit;
  if (memory && section) {
    HGDIOBJ before = SelectObject(memory, section);
    if (BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY)) {
      GdiFlush();
      const auto* px = static_cast<const std::uint32_t*>(bits);
      RECT r{w, h, 0, 0};
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (px[static_cast<size_t>(y) * w + x] & 0xFFFFFF)
            r = {std::min<LONG>(r.left, x), std::min<LONG>(r.top, y),
                 std::max<LONG>(r.right, x + 1), std::max<LONG>(r.bottom, y + 1)};
      if (r.right > r.left) lit = r;
    }
    SelectObject(memory, before);
  }
  if (section) DeleteObject(section);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return lit;
}

void ClickMiddle() {
  INPUT in[3] = {};
  for (INPUT& i : in) i.type = INPUT_MOUSE;
  in[0].mi.dx = 32768;
  in[0].mi.dy = 32768;
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(3, in, sizeof(INPUT));
}

}  // namespace fault_injection
