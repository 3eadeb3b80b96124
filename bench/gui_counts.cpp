// Prints, on one line, the GUI object counts and the memory of another
// process, found by its executable's file name or by its Windows process id:
//   pid=<id> gdi=<n> user=<n> gdi_peak=<n> user_peak=<n> handles=<n>
//   working_set_kb=<n> peak_working_set_kb=<n> private_kb=<n>
// Exits with 1 when no such process can be opened.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>

#include "handle_count.h"

namespace {

// Named here because older headers leave them out.
constexpr DWORD kGdiObjectsPeak = 2;
constexpr DWORD kUserObjectsPeak = 4;

DWORD FindProcess(const char* nameOrId) {
  char* end = nullptr;
  const unsigned long id = std::strtoul(nameOrId, &end, 10);
  if (*nameOrId && *end == '\0') return static_cast<DWORD>(id);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32First(snapshot, &entry); more && !found;
       more = Process32Next(snapshot, &entry)) {
    if (lstrcmpiA(entry.szExeFile, nameOrId) == 0) found = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gui_counts <executable name | process id>\n");
    return 2;
  }
  const DWORD id = FindProcess(argv[1]);
  HANDLE process = id ? OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id)
                      : nullptr;
  if (!process) {
    std::fprintf(stderr, "gui_counts: no process %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  DWORD handles = 0;
  handles = HandleCount(process, id);
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(process, &memory, sizeof memory);
  std::printf(
      "pid=%lu gdi=%lu user=%lu gdi_peak=%lu user_peak=%lu handles=%lu working_set_kb=%lu "
      "peak_working_set_kb=%lu private_kb=%lu\n",
      id, GetGuiResources(process, GR_GDIOBJECTS), GetGuiResources(process, GR_USEROBJECTS),
      GetGuiResources(process, kGdiObjectsPeak), GetGuiResources(process, kUserObjectsPeak),
      handles, static_cast<unsigned long>(memory.WorkingSetSize / 1024),
      static_cast<unsigned long>(memory.PeakWorkingSetSize / 1024),
      static_cast<unsigned long>(memory.PagefileUsage / 1024));
  CloseHandle(process);
  return 0;
}
