#pragma once
// The owner of an open registry key, and the one way the program opens one:
// the key is owned from the call that opens it, so no path can leave it open.
#include <windows.h>

#include "forms/unique_handle.h"

namespace forms {

struct RegKeyDeleter {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueKey = unique_handle<HKEY, RegKeyDeleter>;

// A key and the registry's answer; the key is empty unless the answer is
// ERROR_SUCCESS.
struct OpenedKey {
  UniqueKey key;
  LONG result = ERROR_INVALID_HANDLE;
};

// RegOpenKeyExA: an existing key only.
[[nodiscard]] inline OpenedKey OpenKey(HKEY root, const char* path, REGSAM access) {
  OpenedKey opened;
  opened.result = RegOpenKeyExA(root, path, 0, access, opened.key.put());
  if (opened.result != ERROR_SUCCESS) opened.key.release();  // no key came of it
  return opened;
}

// RegCreateKeyExA: the key, made first when it does not exist.
[[nodiscard]] inline OpenedKey CreateKey(HKEY root, const char* path, REGSAM access) {
  OpenedKey opened;
  opened.result = RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                  nullptr, opened.key.put(), nullptr);
  if (opened.result != ERROR_SUCCESS) opened.key.release();
  return opened;
}

}  // namespace forms
