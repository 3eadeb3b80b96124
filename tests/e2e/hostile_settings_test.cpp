// The real Zimro.scr over broken or hostile profile values: the system's
// password flag in every registry type and at the reader's length limits,
// and stored passwords that no typed password can produce. Whatever they
// hold, no run may crash, and the saver may not close unasked while the
// value it reads says that a password is stored and the flag is on.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "denied_key.h"
#include "forms/registry_key.h"
#include "driver.h"
#include "prompt.h"

namespace e2e {
namespace {

constexpr char kFlag[] = "ScreenSaveUsePassword";
// Where Wine keeps the system parameters that were changed without writing
// the profile; the saver must read the profile's own value, not this copy.
constexpr char kWineTemporaryDesktop[] =
    "Software\\Wine\\Temporary System Parameters\\Control Panel\\Desktop";
constexpr char kTwenty[] = "abcdefghijklmnopqrst";

using Bytes = std::vector<unsigned char>;

// A registry value as the ANSI functions hand it out.
struct RawValue {
  DWORD type = REG_NONE;
  Bytes data;
  bool operator==(const RawValue&) const = default;
};

void PrintTo(const RawValue& value, std::ostream* out) {
  *out << "type " << value.type << ", " << value.data.size() << " bytes";
}

Bytes B(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }
Bytes Sz(const std::string& text) { return B(text + '\0'); }
Bytes Little(unsigned long long value, int width) {
  Bytes bytes;
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  return bytes;
}

std::optional<RawValue> ReadRaw(const std::string& key, const std::string& name) {
  auto [k, opened] = forms::OpenKey(HKEY_CURRENT_USER, key.c_str(), KEY_QUERY_VALUE);
  if (opened != ERROR_SUCCESS) return std::nullopt;
  RawValue value;
  DWORD size = 0;
  LONG rc = RegQueryValueExA(k.get(), name.c_str(), nullptr, &value.type, nullptr, &size);
  if (rc == ERROR_SUCCESS) {
    value.data.resize(size + 1);
    rc = RegQueryValueExA(k.get(), name.c_str(), nullptr, &value.type, value.data.data(), &size);
    value.data.resize(size);
  }
  if (rc != ERROR_SUCCESS) return std::nullopt;
  return value;
}

// Exactly these bytes. The registry counts a string's terminator that the
// size left out when the byte after the data is one, so that byte is not.
void WriteRaw(const std::string& key, const std::string& name, const RawValue& value) {
  auto [k, rc] = forms::CreateKey(HKEY_CURRENT_USER, key.c_str(), KEY_SET_VALUE);
  if (rc == ERROR_SUCCESS) {
    Bytes guarded(value.data);
    guarded.push_back('X');
    rc = RegSetValueExA(k.get(), name.c_str(), 0, value.type, guarded.data(),
                        static_cast<DWORD>(value.data.size()));
  }
  // A hostile value that was never written would test the default instead.
  ASSERT_EQ(rc, ERROR_SUCCESS) << "could not write " << key << "\\" << name;
}

// Puts a value back as it was before the case, however the case ended.
class KeptValue {
 public:
  KeptValue(std::string key, std::string name)
      : key_(std::move(key)), name_(std::move(name)), original_(ReadRaw(key_, name_)) {}
  ~KeptValue() {
    if (original_)
      WriteRaw(key_, name_, *original_);
    else
      DeleteUserValue(key_, name_);
  }
  KeptValue(const KeptValue&) = delete;
  KeptValue& operator=(const KeptValue&) = delete;

 private:
  std::string key_, name_;
  std::optional<RawValue> original_;
};

class HostileValues : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSaverSettings();
    DeleteUserValue(kWineTemporaryDesktop, kFlag);
    ParkCursor();
  }
  void TearDown() override {
    ResetSaverSettings();
    DeleteUserValue(kWineTemporaryDesktop, kFlag);
  }

  // Writes the value and makes sure the registry holds just that.
  static void Put(const std::string& key, const char* name, const RawValue& value) {
    WriteRaw(key, name, value);
    const auto stored = ReadRaw(key, name);
    ASSERT_TRUE(stored.has_value()) << name << " not written";
    ASSERT_EQ(*stored, value) << "the registry did not keep " << name << " as written";
  }

  // A key for the started saver: the prompt when it must ask, or else null
  // once it has closed without one (a prompt nobody answers would keep it
  // running).
  static HWND AsksOrCloses(SaverProcess& saver, bool asks) {
    if (!StartSaver(saver)) return nullptr;
    if (!asks) {
      PressKey(VK_SPACE);
      EXPECT_EQ(saver.WaitExit(5000ms), 0u) << "did not close without a prompt";
      return nullptr;
    }
    HWND prompt = AskForPassword(saver);
    EXPECT_NE(prompt, nullptr) << "closed or crashed without asking";
    return prompt;
  }

  // Made before SetUp clears the values, and put back after TearDown.
  KeptValue flag_{kDesktopKey, kFlag};
  KeptValue temporaryFlag_{kWineTemporaryDesktop, kFlag};
  KeptValue password_{kSettingsKey, "Password"};
};

// The system's password flag. Whether the saver asks follows from the text
// the reader makes of the value: a string is its characters (with or
// without a terminator), any other type its bytes but the last, a DWORD its
// number in at least three digits cut to three; a value needing more than
// 255 bytes reads as "". The numeric value of that text, held in 16 bits
// (saturating), is the flag.

struct FlagCase {
  const char* name;
  RawValue flag;
  bool asks;
  const char* temporaryCopy = nullptr;  // Wine's unsaved copy of the flag
};

class HostileFlag : public HostileValues, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(HostileFlag, AsksExactlyWhenTheTextReadIsANumberOtherThanZero) {
  const FlagCase& c = GetParam();
  SetUserString(kSettingsKey, "Password", StoredForm("secret"));
  ASSERT_NO_FATAL_FAILURE(Put(kDesktopKey, kFlag, c.flag));
  if (c.temporaryCopy) SetUserString(kWineTemporaryDesktop, kFlag, c.temporaryCopy);
  SaverProcess saver("/s");
  if (!AsksOrCloses(saver, c.asks)) return;
  PressKey(VK_ESCAPE);
  ExpectStillRunning(saver);
  CloseWithPassword(saver, "secret");
}

const FlagCase kFlags[] = {
    // Strings without a terminator keep every character.
    {"SzOneWithoutTerminator", {REG_SZ, B("1")}, true},
    {"SzZeroOneWithoutTerminator", {REG_SZ, B("01")}, true},
    {"SzTenWithoutTerminator", {REG_SZ, B("10")}, true},
    {"ExpandSzOne", {REG_EXPAND_SZ, Sz("1")}, true},
    // "1\0": the number ends at the inner terminator.
    {"MultiSzOne", {REG_MULTI_SZ, B(std::string("1\0\0", 3))}, true},
    // "0\01\0": the first entry is the number; the second is never reached.
    {"MultiSzZeroThenOne", {REG_MULTI_SZ, B(std::string("0\0" "1\0\0", 5))}, false},
    {"BinaryEmpty", {REG_BINARY, {}}, false},
    // Its last byte is cut like a string's terminator: "".
    {"BinaryOneByte", {REG_BINARY, B("1")}, false},
    // 254 ones, far beyond 16 bits: the largest 16-bit number, not a wrap to 0.
    {"Binary255Ones", {REG_BINARY, B(std::string(255, '1'))}, true},
    {"Binary256OnesTooLong", {REG_BINARY, B(std::string(256, '1'))}, false},
    {"Binary65536OnesTooLong", {REG_BINARY, B(std::string(65536, '1'))}, false},
    {"DwordAllOnes", {REG_DWORD, Little(0xFFFFFFFF, 4)}, true},  // "429"
    {"DwordOne", {REG_DWORD, Little(1, 4)}, true},               // "001"
    // Not a DWORD: its bytes as characters, 01 and six zeros, are no number.
    {"QwordOne", {REG_QWORD, Little(1, 8)}, false},
    {"QwordOfDigits", {REG_QWORD, B("11111111")}, true},  // "1111111"
    {"WinesUnsavedCopySaysOff", {REG_SZ, Sz("1")}, true, "0"},
};
INSTANTIATE_TEST_SUITE_P(Values, HostileFlag, ::testing::ValuesIn(kFlags),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored password. Only a string value is a stored text, and it ends at
// its first terminator; a text that is not "" is a password, even one that
// no typed password scrambles to (those hold more than 20 characters, or
// characters outside 33..126).

struct PasswordCase {
  const char* name;
  RawValue stored;
  bool isSet;         // the saver asks, the dialog wants the old password
  const char* typed;  // the nearest to it that can be typed
  bool accepted;
};

class HostilePassword : public HostileValues, public ::testing::WithParamInterface<PasswordCase> {
 protected:
  // The change-password dialog and its three boxes from top to bottom.
  struct Dialog {
    HWND window = nullptr, text1 = nullptr, text2 = nullptr, text3 = nullptr;
  };

  static Dialog OpenDialog(const SaverProcess& run) {
    Dialog d;
    d.window = WaitForOne([&] {
      return TopLevel(run.Id(),
                      [](HWND w) { return IsWindowVisible(w) && TextOf(w) == kChangeTitle; });
    });
    if (!d.window) return d;
    std::vector<HWND> boxes;
    for (HWND c : Children(d.window))
      if (ClassOf(c) == "Edit") boxes.push_back(c);
    const auto top = [](HWND w) {
      RECT r{};
      GetWindowRect(w, &r);
      return r.top;
    };
    std::sort(boxes.begin(), boxes.end(), [&](HWND a, HWND b) { return top(a) < top(b); });
    if (boxes.size() != 3) return {};
    d.text1 = boxes[0];
    d.text2 = boxes[1];
    d.text3 = boxes[2];
    WaitFor([&] { return FocusOf(d.window) == d.text1 || FocusOf(d.window) == d.text2; }, 3000ms);
    return d;
  }

  // Types into a box after moving the focus there with its label's key.
  static void Fill(const Dialog& d, HWND box, WORD accessKey, const std::string& text) {
    PressKeys({VK_MENU, accessKey});
    ASSERT_TRUE(WaitFor([&] { return FocusOf(d.window) == box; }, 3000ms))
        << "Alt+" << static_cast<char>(accessKey);
    TypeText(text);
    ASSERT_TRUE(WaitFor([&] { return TextLength(box) == static_cast<int>(text.size()); }, 3000ms));
  }
};

TEST_P(HostilePassword, SaverAsksWhileOneIsStoredAndOpensOnlyForIt) {
  const PasswordCase& c = GetParam();
  SetUserString(kDesktopKey, kFlag, "1");
  ASSERT_NO_FATAL_FAILURE(Put(kSettingsKey, "Password", c.stored));
  SaverProcess saver("/s");
  if (!AsksOrCloses(saver, c.isSet)) return;
  TypeText(c.typed);
  PressKey(VK_RETURN);
  if (c.accepted) {
    EXPECT_EQ(saver.WaitExit(5000ms), 0u);
    return;
  }
  HWND box = WaitForMessageBox(saver);
  ASSERT_NE(box, nullptr) << "no wrong-password box";
  EXPECT_TRUE(Says(box, kIncorrectPassword));
  PressKey(VK_RETURN);
  ExpectStillRunning(saver);
}

TEST_P(HostilePassword, ChangeDialogWantsTheOldOneOnlyWhileOneIsStored) {
  const PasswordCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Put(kSettingsKey, "Password", c.stored));
  SaverProcess run("/a " + std::to_string(reinterpret_cast<UINT_PTR>(GetDesktopWindow())));
  const Dialog d = OpenDialog(run);
  ASSERT_NE(d.window, nullptr) << "no dialog, or not its three boxes";
  EXPECT_EQ(IsWindowEnabled(d.text1) != FALSE, c.isSet);
  EXPECT_EQ(FocusOf(d.window), c.isSet ? d.text1 : d.text2);
  if (c.isSet) ASSERT_NO_FATAL_FAILURE(Fill(d, d.text1, 'O', c.typed));

  if (!c.isSet || c.accepted) {
    // The new password replaces the value, whatever its type was.
    ASSERT_NO_FATAL_FAILURE(Fill(d, d.text2, 'N', "fresh"));
    ASSERT_NO_FATAL_FAILURE(Fill(d, d.text3, 'R', "fresh"));
    PressKey(VK_RETURN);
    EXPECT_EQ(run.WaitExit(5000ms), 0u);
    EXPECT_EQ(ReadRaw(kSettingsKey, "Password"), (RawValue{REG_SZ, Sz(StoredForm("fresh"))}));
    return;
  }
  PressKey(VK_RETURN);
  HWND box = WaitForMessageBox(run);
  ASSERT_NE(box, nullptr) << "no wrong-old-password box";
  EXPECT_TRUE(Says(box, kWrongOldPassword));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return MessageBoxes(run.Id()).empty(); }, 3000ms));
  EXPECT_TRUE(run.Running()) << "the dialog closed";
  PressKey(VK_ESCAPE);
  EXPECT_EQ(run.WaitExit(5000ms), 0u);
  EXPECT_EQ(ReadRaw(kSettingsKey, "Password"), c.stored) << "the value changed";
}

const PasswordCase kPasswords[] = {
    // Its first 20 characters are the stored form of kTwenty.
    {"TenThousandCharacters", {REG_SZ, Sz(StoredForm(kTwenty) + std::string(9980, 'A'))}, true,
     kTwenty, false},
    {"SingleSpace", {REG_SZ, Sz(" ")}, true, " ", false},
    {"TrailingSpace", {REG_SZ, Sz(StoredForm("secret") + " ")}, true, "secret", false},
    {"TrailingLineBreak", {REG_SZ, Sz(StoredForm("secret") + "\r\n")}, true, "secret", false},
    {"ControlCharacters", {REG_SZ, Sz("\x01\x02\x1F\x7F")}, true, "secret", false},
    {"HighBytesAfterTheStoredForm", {REG_SZ, Sz(StoredForm("secret") + "\x80\xA0\xE9\xFF")},
     true, "secret", false},
    {"TerminatorAfterTheStoredForm",
     {REG_SZ, B(StoredForm("secret") + std::string("\0junk\0", 6))}, true, "secret", true},
    {"TerminatorFirst", {REG_SZ, B(std::string("\0", 1) + StoredForm("secret") + '\0')}, false,
     "", false},
    {"EmptyString", {REG_SZ, Sz("")}, false, "", false},
    {"Dword", {REG_DWORD, Little(7, 4)}, false, "", false},
    {"BinaryHoldingAStoredForm", {REG_BINARY, B(StoredForm("secret"))}, false, "", false},
};
INSTANTIATE_TEST_SUITE_P(Values, HostilePassword, ::testing::ValuesIn(kPasswords),
                         [](const auto& info) { return std::string(info.param.name); });

// A setting that the registry refuses to give, not one that is absent: the
// saver asks instead of closing on the first key. While the password stays
// unreadable no password gets past the prompt, and the right one does once
// it can be read again.

struct RefusedCase {
  const char* name;
  const char* key;          // refuses this user KEY_QUERY_VALUE from before the start
  bool passwordUnreadable;  // the prompt cannot compare until it is released
};

class RefusedSetting : public HostileValues, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSetting, AsksAndLetsOnlyTheReadablePasswordThrough) {
  const RefusedCase& c = GetParam();
  Protect("secret");
  DeniedKey denied(c.key, "0x1");
  ASSERT_TRUE(denied.Denied()) << "the key's access list could not be changed";
  SaverProcess saver("/s");
  HWND prompt = AsksOrCloses(saver, true);
  ASSERT_NE(prompt, nullptr);
  if (c.passwordUnreadable) {
    TypeText("secret");
    PressKey(VK_RETURN);
    HWND box = WaitForMessageBox(saver);
    ASSERT_NE(box, nullptr) << "the password was let through unread";
    EXPECT_TRUE(Says(box, kUnreadablePassword));
    PressKey(VK_RETURN);
    ExpectStillRunning(saver);
  } else {
    PressKey(VK_ESCAPE);
    ExpectStillRunning(saver);
  }
  denied.Release();
  CloseWithPassword(saver, "secret");
}

const RefusedCase kRefusedSettings[] = {
    {"PasswordKey", kSettingsKey, true},
    {"DesktopKey", kDesktopKey, false},
};
INSTANTIATE_TEST_SUITE_P(Reads, RefusedSetting, ::testing::ValuesIn(kRefusedSettings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
