// What the built Zimro.scr tells the system about itself before it runs:
// its version block, its icon, its description string and its PE header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <set>

#include "driver.h"

namespace e2e {
namespace {

// The version resource, read as the shell's property pages read it.
class VersionBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(ScrPath().c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource in " << ScrPath();
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoA(ScrPath().c_str(), 0, size, data_.data()));
  }

  const void* Query(const std::string& path, UINT* length = nullptr) {
    void* value = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(data_.data(), path.c_str(), &value, &size)) return nullptr;
    if (length) *length = size;
    return value;
  }

  std::vector<char> data_;
};

TEST_F(VersionBlock, FixedPartIsVersion1002OfAnApplicationFor32BitWindows) {
  UINT size = 0;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query("\\", &size));
  ASSERT_NE(fixed, nullptr);
  ASSERT_GE(size, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000002u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000002u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
}

TEST_F(VersionBlock, OneTranslationUsEnglishUnicode) {
  UINT size = 0;
  const auto* translation = static_cast<const WORD*>(Query("\\VarFileInfo\\Translation", &size));
  ASSERT_NE(translation, nullptr);
  ASSERT_EQ(size, 4u);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1200);
}

struct VersionString {
  const char* key;
  const char* value;
};

void PrintTo(const VersionString& entry, std::ostream* os) { *os << entry.key; }

class VersionStrings : public VersionBlock, public ::testing::WithParamInterface<VersionString> {};

TEST_P(VersionStrings, HasExactValue) {
  UINT size = 0;
  const auto* text = static_cast<const char*>(
      Query(std::string("\\StringFileInfo\\040904B0\\") + GetParam().key, &size));
  ASSERT_NE(text, nullptr) << "no " << GetParam().key;
  EXPECT_STREQ(text, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Identity, VersionStrings,
    ::testing::Values(VersionString{"CompanyName", "Vandrel"},
                      VersionString{"ProductName", "Vandrel Screen Saver"},
                      VersionString{"FileDescription", "Vandrel Screen Saver"},
                      VersionString{"Comments", "Vandrel Screen Saver"},
                      VersionString{"FileVersion", "1.00.0002"},
                      VersionString{"ProductVersion", "1.00.0002"},
                      VersionString{"InternalName", "Zimro.scr"},
                      VersionString{"OriginalFilename", "Zimro.scr.exe"}),
    [](const ::testing::TestParamInfo<VersionString>& info) { return info.param.key; });

// The file's resources, loaded as data the way the display settings load a
// saver to list it.
class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExA(ScrPath().c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << ScrPath();
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  const void* Resource(LPCSTR type, LPCSTR name) {
    HRSRC found = FindResourceA(module_, name, type);
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(module_, found);
    return loaded ? LockResource(loaded) : nullptr;
  }

  HMODULE module_ = nullptr;
};

#pragma pack(push, 2)
struct GroupIconEntry {
  BYTE width, height, colorCount, reserved;
  WORD planes, bitCount;
  DWORD bytesInRes;
  WORD id;
};
struct GroupIconDir {
  WORD reserved, type, count;
  GroupIconEntry entries[1];
};
#pragma pack(pop)

BOOL CALLBACK CountName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
  auto* names = reinterpret_cast<std::vector<ULONG_PTR>*>(param);
  names->push_back(IS_INTRESOURCE(name) ? reinterpret_cast<ULONG_PTR>(name) : ~ULONG_PTR{0});
  return TRUE;
}

TEST_F(Resources, IconGroupOneHoldsOne32By32ImageIn16Colours) {
  std::vector<ULONG_PTR> groups;
  EnumResourceNamesA(module_, RT_GROUP_ICON, &CountName, reinterpret_cast<LONG_PTR>(&groups));
  EXPECT_EQ(groups, std::vector<ULONG_PTR>{1}) << "exactly one icon group, numbered 1";

  const auto* dir = static_cast<const GroupIconDir*>(Resource(RT_GROUP_ICON, MAKEINTRESOURCEA(1)));
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(dir->reserved, 0);
  EXPECT_EQ(dir->type, 1) << "an icon, not a cursor";
  ASSERT_EQ(dir->count, 1u);
  const GroupIconEntry& entry = dir->entries[0];
  EXPECT_EQ(entry.width, 32);
  EXPECT_EQ(entry.height, 32);
  EXPECT_EQ(entry.colorCount, 16);

  // The image itself must agree with its directory entry.
  const auto* image = static_cast<const BITMAPINFOHEADER*>(
      Resource(RT_ICON, MAKEINTRESOURCEA(entry.id)));
  ASSERT_NE(image, nullptr) << "icon image " << entry.id << " is missing";
  EXPECT_EQ(image->biSize, DWORD{sizeof(BITMAPINFOHEADER)}) << "a DIB, not a compressed image";
  EXPECT_EQ(image->biWidth, 32);
  EXPECT_EQ(image->biHeight, 64) << "colour and mask, 32 rows each";
  EXPECT_EQ(image->biBitCount, 4);
}

TEST_F(Resources, StringOneIsTheNameTheDisplaySettingsList) {
  char text[64] = {};
  ASSERT_GT(LoadStringA(module_, 1, text, sizeof text), 0);
  EXPECT_STREQ(text, "Zimro");
}

// The PE header, read from the file.
class PeImage : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream file(ScrPath(), std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(file), {});
    ASSERT_GT(bytes_.size(), sizeof(IMAGE_DOS_HEADER));
    const auto* dos = At<IMAGE_DOS_HEADER>(0);
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    nt_ = At<IMAGE_NT_HEADERS>(static_cast<size_t>(dos->e_lfanew));
    ASSERT_NE(nt_, nullptr);
    ASSERT_EQ(nt_->Signature, DWORD{IMAGE_NT_SIGNATURE});
  }

  template <typename T>
  const T* At(size_t offset) const {
    return offset + sizeof(T) <= bytes_.size() ? reinterpret_cast<const T*>(&bytes_[offset])
                                               : nullptr;
  }

  // Where an address of the loaded image lies in the file; 0 when nowhere.
  size_t FileOffset(DWORD rva) const {
    const auto* section = IMAGE_FIRST_SECTION(nt_);
    for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i, ++section) {
      const DWORD size = std::max(section->Misc.VirtualSize, section->SizeOfRawData);
      if (rva >= section->VirtualAddress && rva < section->VirtualAddress + size)
        return rva - section->VirtualAddress + section->PointerToRawData;
    }
    return 0;
  }

  std::string TextAt(DWORD rva) const {
    const size_t offset = FileOffset(rva);
    if (offset == 0 || offset >= bytes_.size()) return {};
    const char* start = &bytes_[offset];
    return std::string(start, strnlen(start, bytes_.size() - offset));
  }

  std::vector<char> bytes_;
  const IMAGE_NT_HEADERS* nt_ = nullptr;
};

// The saver is built with the same word size as this test program.
#ifdef _WIN64
constexpr WORD kMachine = IMAGE_FILE_MACHINE_AMD64;
constexpr WORD kOptionalMagic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
#else
constexpr WORD kMachine = IMAGE_FILE_MACHINE_I386;
constexpr WORD kOptionalMagic = IMAGE_NT_OPTIONAL_HDR32_MAGIC;
#endif

TEST_F(PeImage, IsAGuiProgramOfItsWordSizeForSubsystem4OrLater) {
  EXPECT_EQ(nt_->FileHeader.Machine, kMachine);
  EXPECT_EQ(nt_->OptionalHeader.Magic, kOptionalMagic);
  EXPECT_EQ(nt_->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  const int version = nt_->OptionalHeader.MajorSubsystemVersion * 100 +
                      nt_->OptionalHeader.MinorSubsystemVersion;
  EXPECT_GE(version, 400) << "hosts pass their modern switches only from 4.0 on";
}

TEST_F(PeImage, CarriesNoTimeStampSoThatBuildsAreReproducible) {
  EXPECT_EQ(nt_->FileHeader.TimeDateStamp, 0u);
}

TEST_F(PeImage, ImportsOnlyDllsEveryWindowsHas) {
  // A runtime DLL of the compiler (libstdc++, libgcc, libwinpthread) would
  // not be there on the user's system, and every DLL imported is loaded on
  // every start: the common controls load when a dialog first makes one.
  // User32 loads the input-method library into every program anyway.
  static const std::set<std::string> system{"advapi32.dll", "gdi32.dll", "imm32.dll",
                                            "kernel32.dll", "msvcrt.dll", "user32.dll"};
  const IMAGE_DATA_DIRECTORY& imports =
      nt_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ASSERT_NE(imports.VirtualAddress, 0u);
  size_t offset = FileOffset(imports.VirtualAddress);
  ASSERT_NE(offset, 0u);
  std::set<std::string> names;
  for (const IMAGE_IMPORT_DESCRIPTOR* d; (d = At<IMAGE_IMPORT_DESCRIPTOR>(offset)) && d->Name;
       offset += sizeof *d) {
    std::string name = TextAt(d->Name);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    names.insert(name);
  }
  EXPECT_TRUE(names.count("kernel32.dll") && names.count("user32.dll"))
      << "the import table was not read";
  for (const std::string& name : names) EXPECT_TRUE(system.count(name)) << "imports " << name;
  EXPECT_EQ(nt_->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].VirtualAddress,
            0u)
      << "no delay-loaded DLLs";
}

}  // namespace
}  // namespace e2e
