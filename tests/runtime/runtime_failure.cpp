// How the saver's process ends when memory runs out or the library finds a
// broken precondition: run without arguments, it starts itself once per case
// and checks each child's exit code.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Case {
  const char* name;
  void (*run)();
  DWORD expected;
};

volatile std::size_t g_huge = std::numeric_limits<std::size_t>::max() / 2;
char* volatile g_kept = nullptr;  // so that the allocation cannot be left out

const Case kCases[] = {
    {"NewBeyondMemory", [] { g_kept = new char[g_huge]; }, 0xC0000017},
    {"VectorBeyondItsLimit", [] { std::vector<int>().reserve(g_huge); }, 3},
    {"StringIndexOutOfRange", [] { (void)std::string("ab").at(g_huge); }, 3},
    {"EmptyFunctionCalled", [] { std::function<void()>()(); }, 3},
};

DWORD RunChild(const char* self, const char* name) {
  char command[MAX_PATH + 64];
  std::snprintf(command, sizeof command, "\"%s\" %s", self, name);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return 0xFFFFFFFF;
  WaitForSingleObject(pi.hProcess, 30000);
  DWORD code = 0xFFFFFFFF;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) {
    for (const Case& c : kCases) {
      if (std::strcmp(argv[1], c.name) == 0) c.run();
    }
    return 0;  // the case came back: no defined end
  }
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  int passed = 0, failed = 0;
  for (const Case& c : kCases) {
    const DWORD code = RunChild(self, c.name);
    const bool ok = code == c.expected;
    std::printf("%s %s: exit code 0x%lX, expected 0x%lX\n", ok ? "ok  " : "FAIL", c.name,
                static_cast<unsigned long>(code), static_cast<unsigned long>(c.expected));
    ok ? ++passed : ++failed;
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
