#pragma once
// A key of HKEY_CURRENT_USER that refuses this user some rights, as a
// locked-down profile does, until released. Wine enforces a key's access list
// when the key is opened, and keeps a changed list only while its server runs.
#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "forms/registry_key.h"

class DeniedKey {
 public:
  // `rights`: SDDL access rights, e.g. "0x1" for KEY_QUERY_VALUE. Without
  // `refuse` the key is left as it is (a table's rows that keep the key
  // readable).
  DeniedKey(const std::string& key, const std::string& rights, bool refuse = true)
      : key_(key), refuse_(refuse) {
    if (!refuse) return;
    std::vector<BYTE> original;
    {
      auto [k, rc] = forms::OpenKey(HKEY_CURRENT_USER, key.c_str(), READ_CONTROL);
      if (rc != ERROR_SUCCESS) return;
      DWORD size = 0;
      RegGetKeySecurity(k.get(), DACL_SECURITY_INFORMATION, nullptr, &size);
      original.resize(size);
      if (RegGetKeySecurity(k.get(), DACL_SECURITY_INFORMATION, original.data(), &size) !=
          ERROR_SUCCESS)
        original.clear();
    }
    const std::string sddl = "D:(D;;" + rights + ";;;" + UserSid() + ")(A;;KA;;;WD)";
    PSECURITY_DESCRIPTOR deny = nullptr;
    if (original.empty() || !ConvertStringSecurityDescriptorToSecurityDescriptorA(
                                sddl.c_str(), SDDL_REVISION_1, &deny, nullptr))
      return;
    if (Apply(deny)) original_ = std::move(original);
    LocalFree(deny);
  }
  ~DeniedKey() { Release(); }
  DeniedKey(const DeniedKey&) = delete;
  DeniedKey& operator=(const DeniedKey&) = delete;

  // False when the list could not be changed: a case that relies on it
  // would prove nothing.
  bool Denied() const { return !original_.empty(); }
  // The key is as the case asked: refusing when asked to, or left alone.
  bool AsAsked() const { return !refuse_ || Denied(); }
  void Release() {
    if (original_.empty()) return;
    Apply(original_.data());
    original_.clear();
  }

 private:
  static std::string UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return "";
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    std::string result;
    char* sid = nullptr;
    if (GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
        ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
      result = sid;
      LocalFree(sid);
    }
    CloseHandle(token);
    return result;
  }

  bool Apply(PSECURITY_DESCRIPTOR descriptor) const {
    auto [k, rc] = forms::OpenKey(HKEY_CURRENT_USER, key_.c_str(), WRITE_DAC);
    return rc == ERROR_SUCCESS &&
           RegSetKeySecurity(k.get(), DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
  }

  std::string key_;
  bool refuse_;
  std::vector<BYTE> original_;
};
