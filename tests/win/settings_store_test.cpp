// The settings store against the real registry, under its own application.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "denied_key.h"
#include "forms/registry_key.h"
#include "forms/settings_store.h"

namespace {

using forms::SettingsStore;

constexpr char kApp[] = "ZimroTestsStore";

class Settings : public ::testing::Test {
 protected:
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ZimroTestsStore"); }
};

TEST_F(Settings, AbsentReadsAsTheFallback) {
  EXPECT_EQ(SettingsStore::Get(kApp, "Section", "Key"), "");
  EXPECT_EQ(SettingsStore::Get(kApp, "Section", "Key", "dflt"), "dflt");
}

TEST_F(Settings, SaveCreatesTheKeysAndReplacesTheValue) {
  ASSERT_TRUE(SettingsStore::Save(kApp, "Zimro Screen Saver", "Password", "ABC"));
  EXPECT_EQ(SettingsStore::Get(kApp, "Zimro Screen Saver", "Password"), "ABC");
  ASSERT_TRUE(SettingsStore::Save(kApp, "Zimro Screen Saver", "Password", ""));
  EXPECT_EQ(SettingsStore::Get(kApp, "Zimro Screen Saver", "Password", "x"), "");
  // Stored where other tools of the user find it, as a string value.
  char data[16] = {};
  DWORD size = sizeof data, type = 0;
  auto [key, rc] = forms::OpenKey(HKEY_CURRENT_USER,
                                  "Software\\ZimroTestsStore\\Zimro Screen Saver", KEY_READ);
  ASSERT_EQ(rc, ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key.get(), "Password", nullptr, &type, reinterpret_cast<BYTE*>(data),
                             &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
}

TEST_F(Settings, LongAndHostileValuesReadBackSafely) {
  const std::string big(10000, 'x');
  ASSERT_TRUE(SettingsStore::Save(kApp, "S", "Big", big));
  EXPECT_EQ(SettingsStore::Get(kApp, "S", "Big"), big);

  {
    auto [key, rc] = forms::CreateKey(HKEY_CURRENT_USER, "Software\\ZimroTestsStore\\S",
                                      KEY_ALL_ACCESS);
    ASSERT_EQ(rc, ERROR_SUCCESS);
    // A string stored without its terminator still ends where its data ends.
    RegSetValueExA(key.get(), "NoTerminator", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3);
    // A value of the wrong type is no stored text.
    const DWORD number = 7;
    RegSetValueExA(key.get(), "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    RegSetValueExA(key.get(), "Binary", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\x01\x02"),
                   2);
  }
  EXPECT_EQ(SettingsStore::Get(kApp, "S", "NoTerminator"), "abc");
  EXPECT_EQ(SettingsStore::Get(kApp, "S", "Number"), "");
  EXPECT_EQ(SettingsStore::Get(kApp, "S", "Binary"), "");
}

// The saver compares what it reads with the stored form exactly, so a value
// written by another tool must come back byte for byte: a byte the code page
// turned into "?" could make a value nobody can type match a typed password.
struct StoredTextCase {
  const char* name;
  std::string data;  // written with a terminator after it
  std::string expected;
};

class StoredText : public Settings, public ::testing::WithParamInterface<StoredTextCase> {};

TEST_P(StoredText, EndsAtItsFirstTerminatorAndKeepsEveryOtherByte) {
  const StoredTextCase& c = GetParam();
  {
    auto [key, rc] = forms::CreateKey(HKEY_CURRENT_USER, "Software\\ZimroTestsStore\\S",
                                      KEY_ALL_ACCESS);
    ASSERT_EQ(rc, ERROR_SUCCESS);
    RegSetValueExA(key.get(), "Value", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.data.c_str()),
                   static_cast<DWORD>(c.data.size() + 1));
  }
  EXPECT_EQ(SettingsStore::Get(kApp, "S", "Value"), c.expected);
}

std::string EveryByteFrom1To255() {
  std::string text;
  for (int c = 1; c <= 255; ++c) text += static_cast<char>(c);
  return text;
}

const StoredTextCase kStoredTexts[] = {
    {"EveryByteFrom1To255", EveryByteFrom1To255(), EveryByteFrom1To255()},
    {"InnerTerminator", std::string("ab\0cd", 5), "ab"},
    {"LeadingTerminator", std::string("\0ab", 3), ""},
};
INSTANTIATE_TEST_SUITE_P(Settings, StoredText, ::testing::ValuesIn(kStoredTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// Absent is not the same as unreadable: the saver reads an absent password
// as none set, and one the registry refuses to give as unknown.
struct ReadingCase {
  const char* name;
  const char* section;  // under kApp; "S" holds "Text" (a string) and "Number"
  const char* key;
  bool denyReads;  // "S" refuses KEY_QUERY_VALUE
  SettingsStore::Outcome outcome;
  const char* text;
};

class Reading : public Settings, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(Reading, TellsAnAbsentValueFromARefusedRead) {
  const ReadingCase& c = GetParam();
  ASSERT_TRUE(SettingsStore::Save(kApp, "S", "Text", "ABC"));
  {
    auto [key, rc] =
        forms::OpenKey(HKEY_CURRENT_USER, "Software\\ZimroTestsStore\\S", KEY_SET_VALUE);
    ASSERT_EQ(rc, ERROR_SUCCESS);
    const DWORD number = 7;
    RegSetValueExA(key.get(), "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  }
  DeniedKey denied("Software\\ZimroTestsStore\\S", "0x1", c.denyReads);
  ASSERT_TRUE(denied.AsAsked()) << "the key's access list could not be changed";
  const SettingsStore::Reading reading = SettingsStore::Read(kApp, c.section, c.key);
  EXPECT_EQ(reading.outcome, c.outcome);
  EXPECT_EQ(reading.text, c.text);
  // Get keeps its fallback for everything but a text.
  EXPECT_EQ(SettingsStore::Get(kApp, c.section, c.key, "dflt"),
            c.outcome == SettingsStore::Outcome::Text ? c.text : "dflt");
}

constexpr auto kText = SettingsStore::Outcome::Text;
constexpr auto kNoText = SettingsStore::Outcome::NoText;
constexpr auto kRefused = SettingsStore::Outcome::Refused;

const ReadingCase kReadings[] = {
    {"Text", "S", "Text", false, kText, "ABC"},
    {"AbsentValue", "S", "Absent", false, kNoText, ""},
    {"AbsentSection", "Absent", "Text", false, kNoText, ""},
    {"NotAString", "S", "Number", false, kNoText, ""},
    {"RefusedText", "S", "Text", true, kRefused, ""},
    // Nobody can tell whether it is there.
    {"RefusedAbsentValue", "S", "Absent", true, kRefused, ""},
};
INSTANTIATE_TEST_SUITE_P(Settings, Reading, ::testing::ValuesIn(kReadings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, AFailedWriteIsReported) {
  // A volatile parent cannot hold a non-volatile child key.
  forms::UniqueKey key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZimroTestsStore", 0, nullptr,
                            REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  key.reset();
  EXPECT_FALSE(SettingsStore::Save(kApp, "Child", "Key", "v"));
}

}  // namespace
