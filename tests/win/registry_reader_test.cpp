// ReadRegistryText against the real registry, each case under its own key.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "denied_key.h"
#include "forms/registry_key.h"
#include "startup/registry_reader.h"

namespace {

// Writes values of a chosen type and length under a scratch key in the current user's hive, reads
// them back through the reader under test and compares the resulting text. The fixture creates the
// key before a test and deletes it afterwards, so no value carries over to the next one. One table
// drives how type and length turn into text, another how a refused read differs from one that is
// merely empty. The last test leaves the scratch key for a real desktop setting and has to put it
// back.
constexpr char kKey[] = "Software\\ZimroTests\\RegistryReader";
constexpr std::uint32_t kCurrentUser = zimro::kCurrentUserRoot;

class RegistryReader : public ::testing::Test {
 protected:
  void SetUp() override {
    auto [key, rc] = forms::CreateKey(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS);
    ASSERT_EQ(rc, ERROR_SUCCESS);
    // Stays open for the whole test, since Put and PutExactly write through this handle while the
    // reader opens the key by its path.
    key_ = std::move(key);
  }
  void TearDown() override {
    // Closed before the delete: Windows keeps a deleted key until its last handle is closed.
    key_.reset();
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ZimroTests");
  }
  // The size goes to the registry as given, so for a string the caller counts the terminator. A
  // failed ASSERT here leaves only Put; the calling test runs on.
  void Put(const char* name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetValueExA(key_.get(), name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
  }
  // Exactly these bytes. The registry counts a string's terminator that the
  // size left out when the byte after the data is one, so that byte is not.
  void PutExactly(const char* name, DWORD type, const std::vector<unsigned char>& data) {
    // For {'4', '2'} the buffer holds 4, 2, X while the size passed stays 2. With no data at all,
    // the extra byte still gives Put a real pointer.
    std::vector<unsigned char> guarded(data);
    guarded.push_back('X');
    Put(name, type, guarded.data(), static_cast<DWORD>(data.size()));
    // Asks for the length alone. Had the registry added a terminator, a case without one would
    // quietly test the same thing as its terminated twin.
    DWORD stored = 0;
    ASSERT_EQ(RegQueryValueExA(key_.get(), name, nullptr, nullptr, nullptr, &stored), ERROR_SUCCESS);
    ASSERT_EQ(stored, data.size()) << "the registry changed the value's length";
  }
  static std::string Read(const char* name) { return zimro::ReadRegistryText(kCurrentUser, kKey, name); }

  forms::UniqueKey key_;
};

struct TextCase {
  const char* name;
  DWORD type;
  std::vector<unsigned char> data;
  // A std::string, so the comparison covers the length and any zeros inside, which a C string
  // would cut off.
  std::string expected;
};

class RegistryText : public RegistryReader, public ::testing::WithParamInterface<TextCase> {};

TEST_P(RegistryText, ReadsAsTheRulesSay) {
  const TextCase& c = GetParam();
  PutExactly("Value", c.type, c.data);
  EXPECT_EQ(Read("Value"), c.expected);
}

std::vector<unsigned char> Sz(const std::string& text) {
  std::vector<unsigned char> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}
// Adds no terminator, unlike Sz, and keeps the zeros that the text itself contains.
std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
// Low byte first, as REG_DWORD is stored: 1234 (0x4D2) becomes D2 04 00 00.
std::vector<unsigned char> Dword(DWORD value) {
  return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
          static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

// The limit is 255 bytes, terminator included: 254 characters fit with or without a stored one,
// 255 give "". String types lose one final zero if they have it, so a multi-string 1,0,0 reads as
// 1,0. Binary and QWORD data lose their last byte whatever it is: 255 bytes give 254 characters. A
// DWORD becomes decimal text of three characters, padded with zeros or cut: 1 gives "001", 1234
// gives "123". 99999999 gives "100" rather than "999", because a Single rounds it to 100000000.
const TextCase kTexts[] = {
    {"StringOne", REG_SZ, Sz("1"), "1"},
    {"StringEmpty", REG_SZ, Sz(""), ""},
    {"SizeZero", REG_BINARY, {}, ""},
    {"StringOf253Fits", REG_SZ, Sz(std::string(253, 'a')), std::string(253, 'a')},
    {"StringOf254FitsExactly", REG_SZ, Sz(std::string(254, 'b')), std::string(254, 'b')},
    {"StringOf255TooLong", REG_SZ, Sz(std::string(255, 'c')), ""},
    {"Binary64KTooLong", REG_BINARY, std::vector<unsigned char>(65536, '7'), ""},
    {"DwordZero", REG_DWORD, Dword(0), "000"},
    {"DwordOne", REG_DWORD, Dword(1), "001"},
    {"Dword1234CutToThree", REG_DWORD, Dword(1234), "123"},
    {"Dword99999999HeldInSingle", REG_DWORD, Dword(99999999), "100"},
    {"DwordAllOnes", REG_DWORD, Dword(0xFFFFFFFF), "429"},
    {"BinaryBytesAsCharacters", REG_BINARY, {0x31, 0x00, 0x00, 0x00}, std::string("1\0\0", 3)},
    {"ExpandableNotExpanded", REG_EXPAND_SZ, Sz("%PATH%"), "%PATH%"},
    // A string stored without its terminator is still the whole string.
    {"StringWithoutTerminatorKeepsEveryByte", REG_SZ, {'4', '2'}, "42"},
    {"StringOneWithoutTerminator", REG_SZ, {'1'}, "1"},
    {"ExpandableOneWithoutTerminator", REG_EXPAND_SZ, {'1'}, "1"},
    {"StringOf254WithoutTerminatorFits", REG_SZ, Bytes(std::string(254, 'd')),
     std::string(254, 'd')},
    {"StringOf255WithoutTerminatorTooLong", REG_SZ, Bytes(std::string(255, 'e')), ""},
    {"MultiStringKeepsItsInnerTerminator", REG_MULTI_SZ, Bytes(std::string("1\0\0", 3)),
     std::string("1\0", 2)},
    {"MultiStringSecondEntryAfterATerminator", REG_MULTI_SZ, Bytes(std::string("0\0" "1\0\0", 5)),
     std::string("0\0" "1\0", 4)},
    {"MultiStringWithoutFinalTerminator", REG_MULTI_SZ, {'1'}, "1"},
    {"BinaryOneByteLosesIt", REG_BINARY, {'1'}, ""},
    {"BinaryOf255FitsExactly", REG_BINARY, Bytes(std::string(255, '1')), std::string(254, '1')},
    {"BinaryOf256TooLong", REG_BINARY, Bytes(std::string(256, '1')), ""},
    {"QwordOneAsCharacters", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0},
     std::string("\x01\0\0\0\0\0\0", 7)},
    {"QwordOfDigitsAsCharacters", REG_QWORD, Bytes("11111111"), "1111111"},
};
// The case names become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Values, RegistryText, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// The first read fails at the key, the second at a value inside a key that exists.
TEST_F(RegistryReader, MissingKeyOrValueReadsEmpty) {
  EXPECT_EQ(zimro::ReadRegistryText(kCurrentUser, "Software\\ZimroTests\\Absent", "Value"), "");
  EXPECT_EQ(Read("Absent"), "");
}

// A value the registry refuses to give is told apart from one that is not
// there, or too long for the buffer: the saver asks for its password when
// the flag is refused, and reads "" by the usual rules otherwise.
struct RefusalCase {
  const char* name;
  // The key to read; writing and denying always apply to kKey.
  const char* key;
  const char* value;
  std::vector<unsigned char> data;  // written as REG_BINARY under kKey, unless empty
  bool denyReads;                   // kKey refuses KEY_QUERY_VALUE
  std::string text;
  // Separates rows whose text is "" either way.
  bool refused;
};

class RegistryRefusal : public RegistryReader, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RegistryRefusal, OnlyARefusedReadIsARefusal) {
  const RefusalCase& c = GetParam();
  if (!c.data.empty()) Put("Value", REG_BINARY, c.data.data(), static_cast<DWORD>(c.data.size()));
  // Access is checked when a key is opened, so the denial meets the reader's own open and not
  // key_, which already has its rights.
  DeniedKey denied(kKey, "0x1", c.denyReads);
  ASSERT_TRUE(denied.AsAsked()) << "the key's access list could not be changed";
  const zimro::RegistryReading reading = zimro::ReadRegistryValue(kCurrentUser, c.key, c.value);
  EXPECT_EQ(reading.text, c.text);
  EXPECT_EQ(reading.refused, c.refused);
  // The text-only call must agree with the full reading, refused or not.
  EXPECT_EQ(zimro::ReadRegistryText(kCurrentUser, c.key, c.value), c.text);
}

// "12" reads as "1" because binary data loses its last byte. A missing value under a denied key
// still counts as refused, as the denial comes before its absence can be known.
const RefusalCase kRefusals[] = {
    {"Readable", kKey, "Value", Bytes("12"), false, "1", false},
    {"MissingKey", "Software\\ZimroTests\\Absent", "Value", {}, false, "", false},
    {"MissingValue", kKey, "Absent", {}, false, "", false},
    {"TooLongForTheBuffer", kKey, "Value", Bytes(std::string(256, '1')), false, "", false},
    {"KeyRefusesReads", kKey, "Value", Bytes("12"), true, "", true},
    {"KeyRefusesReadsOfAMissingValue", kKey, "Absent", {}, true, "", true},
};
INSTANTIATE_TEST_SUITE_P(Reads, RegistryRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryReader, RootsOutsideThePredefinedOnesReadEmpty) {
  // Read once through the right root first, so that the empty results below can only come from the
  // root.
  Put("Value", REG_SZ, "1", 2);
  EXPECT_EQ(Read("Value"), "1");
  for (std::uint32_t root : {0u, 1u, 0x7FFFFFFFu, 0x80000007u, 0xFFFFFFFFu})
    EXPECT_EQ(zimro::ReadRegistryText(root, kKey, "Value"), "") << std::hex << root;
}

TEST_F(RegistryReader, TheSystemPasswordFlagIsReadFromTheDesktopKey) {
  auto [key, rc] = forms::CreateKey(HKEY_CURRENT_USER, "Control Panel\\Desktop", KEY_ALL_ACCESS);
  ASSERT_EQ(rc, ERROR_SUCCESS);
  // Borrowed from key, which must outlive each use of it.
  HKEY desktop = key.get();
  char saved[256];
  DWORD size = sizeof saved, type = 0;
  // On success size holds the stored length, which the restore needs along with the type.
  const bool had = RegQueryValueExA(desktop, "ScreenSaveUsePassword", nullptr, &type,
                                    reinterpret_cast<BYTE*>(saved), &size) == ERROR_SUCCESS;
  RegSetValueExA(desktop, "ScreenSaveUsePassword", 0, REG_SZ,
                 reinterpret_cast<const BYTE*>("1"), 2);
  // EXPECT rather than ASSERT: a mismatch must not skip the restore below.
  EXPECT_EQ(zimro::ReadRegistryText(kCurrentUser, "Control Panel\\Desktop", "ScreenSaveUsePassword"),
            "1");
  // A value that was not there before is deleted again, not left behind as "1".
  if (had)
    RegSetValueExA(desktop, "ScreenSaveUsePassword", 0, type, reinterpret_cast<BYTE*>(saved), size);
  else
    RegDeleteValueA(desktop, "ScreenSaveUsePassword");
}

}  // namespace
