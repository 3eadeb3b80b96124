#include "startup/settings.h"

#include "forms/settings_store.h"

namespace zimro {

std::string ReadStoredPassword() {
  return forms::SettingsStore::Get(kSettingsApp, kSettingsSection, kPasswordKey);
}

bool SaveStoredPassword(const std::string& storedForm) {
  return forms::SettingsStore::Save(kSettingsApp, kSettingsSection, kPasswordKey, storedForm);
}

}  // namespace zimro
