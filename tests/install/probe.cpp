// Lists the controls of a top-level window, so that a script can check what a
// page shows and click a control where it really is on the screen.
// Usage: install_probe <window title>; a title that goes on (a page's
// ": Completed") still counts. install_probe --version <file> prints the
// ProductVersion text of the file's version block. install_probe --hold
// <file> keeps the file mapped as an image, as a program that runs it or
// reads its resources does, prints "held" and waits to be ended; with
// --lock instead it keeps the file open for reading with no sharing but
// reading, so that it can be neither written, deleted nor renamed.
// install_probe --host shows a window for a saver's preview, prints its
// handle and runs until it is ended.
// One line per control: class, visible (0/1), checked (0/1, - when no
// check box), the centre in screen coordinates, the text (UTF-8).
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  // One control per line, whatever its text holds.
  for (char& c : out) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  return out;
}

std::wstring TextOf(HWND window) {
  wchar_t buffer[2048] = {};
  SendMessageTimeoutW(window, WM_GETTEXT, sizeof buffer / sizeof buffer[0], reinterpret_cast<LPARAM>(buffer),
                      SMTO_ABORTIFHUNG, 2000, nullptr);
  return buffer;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
  wchar_t cls[128] = {};
  GetClassNameW(control, cls, 128);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  const LONG kind = style & BS_TYPEMASK;
  const bool check_box = lstrcmpiW(cls, L"Button") == 0 &&
                         (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
                          kind == BS_AUTO3STATE);
  char checked = '-';
  if (check_box) {
    checked = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? '1' : '0';
  }
  RECT rect = {};
  GetWindowRect(control, &rect);
  std::printf("%s\t%d\t%c\t%ld\t%ld\t%s\n", Utf8(cls).c_str(), IsWindowVisible(control) ? 1 : 0,
              checked, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2,
              Utf8(TextOf(control)).c_str());
  return TRUE;
}

int PrintVersion(const wchar_t* file) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
  if (size == 0) return 1;
  std::string block(size, '\0');
  if (!GetFileVersionInfoW(file, 0, size, block.data())) return 1;
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translation = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                      &length) ||
      length < sizeof(Translation)) {
    return 1;
  }
  wchar_t path[64] = {};
  wsprintfW(path, L"\\StringFileInfo\\%04x%04x\\ProductVersion", translation->language,
            translation->codePage);
  wchar_t* text = nullptr;
  if (!VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&text), &length) || length == 0) {
    return 1;
  }
  std::printf("%s\n", Utf8(std::wstring(text, wcsnlen(text, length))).c_str());
  return 0;
}

int Hold(const wchar_t* file, bool lock) {
  if (lock) {
    HANDLE handle = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 1;
  } else {
    // As an image resource, so that a 32-bit probe can hold a 64-bit saver.
    HMODULE image = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (image == nullptr) return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(INFINITE);
  return 0;
}

int Host() {
  HWND window = CreateWindowExW(0, L"Static", L"Probe Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600,
                                400, 200, 150, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return 1;
  std::printf("%lu\n", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)));
  std::fflush(stdout);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

struct Search {
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (!IsWindowVisible(window)) return TRUE;
  const std::wstring text = TextOf(window);
  if (text.rfind(search->title, 0) != 0) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && lstrcmpW(argv[1], L"--version") == 0) return PrintVersion(argv[2]);
  if (argc == 3 && lstrcmpW(argv[1], L"--hold") == 0) return Hold(argv[2], false);
  if (argc == 3 && lstrcmpW(argv[1], L"--lock") == 0) return Hold(argv[2], true);
  if (argc == 2 && lstrcmpW(argv[1], L"--host") == 0) return Host();
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: install_probe <window title> | --version <file> | --hold <file>"
                 " | --lock <file> | --host\n");
    return 2;
  }
  Search search = {argv[1], nullptr};
  EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
  HWND window = search.found;
  if (window == nullptr) {
    std::fprintf(stderr, "install_probe: no such window\n");
    return 1;
  }
  EnumChildWindows(window, PrintControl, 0);
  std::fflush(stdout);
  return 0;
}
