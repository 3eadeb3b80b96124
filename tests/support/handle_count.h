#pragma once
// How many kernel handles another process holds.
#include <windows.h>

#include <cstdlib>

// Some Wine versions answer GetProcessHandleCount with 0; the system's
// handle table, which lists every open handle with its owner, still counts.
inline DWORD CountHandlesInSystemTable(DWORD processId) {
  struct Entry {  // SYSTEM_HANDLE_TABLE_ENTRY_INFO
    ULONG ownerProcessId;
    UCHAR objectType, flags;
    USHORT value;
    PVOID object;
    ACCESS_MASK access;
  };
  struct Table {
    ULONG count;
    Entry entries[1];
  };
  using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  constexpr ULONG kSystemHandleInformation = 16;
  constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
  auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return 0;
  ULONG size = 1 << 16;
  for (int attempt = 0; attempt < 8; ++attempt, size *= 2) {
    void* buffer = std::malloc(size);
    if (!buffer) return 0;
    ULONG needed = 0;
    const LONG status = query(kSystemHandleInformation, buffer, size, &needed);
    if (status == kInfoLengthMismatch) {
      std::free(buffer);
      continue;
    }
    DWORD count = 0;
    if (status >= 0) {
      const auto* table = static_cast<const Table*>(buffer);
      for (ULONG i = 0; i < table->count; ++i)
        if (table->entries[i].ownerProcessId == processId) ++count;
    }
    std::free(buffer);
    return count;
  }
  return 0;
}

// The process's own count, or the system table's where that reads 0.
inline DWORD HandleCount(HANDLE process, DWORD processId) {
  DWORD handles = 0;
  if (!GetProcessHandleCount(process, &handles) || handles == 0)
    handles = CountHandlesInSystemTable(processId);
  return handles;
}
