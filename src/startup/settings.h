#pragma once
// The program's one entry in the settings store.
#include <string>

namespace zimro {

inline constexpr char kSettingsApp[] = "Vandrel";
inline constexpr char kSettingsSection[] = "Zimro Screen Saver";
inline constexpr char kPasswordKey[] = "Password";

// The stored form of the saver password (a reversible scramble, not a hash),
// kept only in the current user's settings key; "" when none is set.
std::string ReadStoredPassword();
// False when the store could not be written.
[[nodiscard]] bool SaveStoredPassword(const std::string& storedForm);

}  // namespace zimro
