// Each system call that the saver's start, its gate and its prompt depend on
// made to fail in turn, in a "/s" run of the program's real entry with a
// password set: what the run must come to then.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "fault_injection.h"
#include "forms/registry_key.h"
#include "forms/settings_store.h"
#include "startup/settings.h"

namespace fault_injection {
namespace {

enum class Outcome {
  // Ends by itself with a non-zero exit code, having given back the
  // screen-saver activation and the cursor, with nothing left covering.
  EndsFailed,
  // Covers the screen, and input brings up the prompt: the gate is closed.
  RunsGuarded,
  // As RunsGuarded, and before the input its picture goes on moving.
  KeepsMoving,
  // Covers; the input whose prompt could not be made leaves it covering
  // without a prompt, and the next input brings one up.
  PromptRetried,
  // Covers, and the first input ends it with exit code 0: what a flag that
  // is absent comes to by the rules (no password asked).
  EndsOnInput,
};

struct Row {
  const char* name;
  Fault fault;
  // The password flag as the registry holds it ("1" asks for the password).
  const char* flag;
  Outcome outcome;
};

constexpr DWORD kNoMemory = ERROR_NOT_ENOUGH_MEMORY;
constexpr DWORD kDenied = ERROR_ACCESS_DENIED;
constexpr DWORD kAbsent = ERROR_FILE_NOT_FOUND;
constexpr DWORD kStartMs = 15000;  // a start under a loaded Wine takes seconds at worst
constexpr DWORD kInputMs = 10000;

// The registry as a saver with a password finds it; put back afterwards.
class SaverSettings {
 public:
  explicit SaverSettings(const char* flag) {
    saved_ = ReadFlag();
    WriteFlag(flag);
    EXPECT_TRUE(zimro::SaveStoredPassword("S1T2O3R4E5D6"));
  }
  ~SaverSettings() {
    if (saved_) {
      WriteFlag(saved_->c_str());
    } else if (auto [key, rc] = forms::OpenKey(HKEY_CURRENT_USER, kDesktop, KEY_SET_VALUE);
               rc == ERROR_SUCCESS) {
      RegDeleteValueA(key.get(), kFlag);
    }
    auto [key, rc] = forms::OpenKey(HKEY_CURRENT_USER,
                                    forms::SettingsStore::KeyPath(zimro::kSettingsApp,
                                                                  zimro::kSettingsSection)
                                        .c_str(),
                                    KEY_SET_VALUE);
    if (rc == ERROR_SUCCESS) RegDeleteValueA(key.get(), zimro::kPasswordKey);
  }

 private:
  static constexpr char kDesktop[] = "Control Panel\\Desktop";
  static constexpr char kFlag[] = "ScreenSaveUsePassword";
  static std::optional<std::string> ReadFlag() {
    auto [key, rc] = forms::OpenKey(HKEY_CURRENT_USER, kDesktop, KEY_QUERY_VALUE);
    if (rc != ERROR_SUCCESS) return std::nullopt;
    char data[64] = {};
    DWORD size = sizeof data - 1, type = 0;
    if (RegQueryValueExA(key.get(), kFlag, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
      return std::nullopt;
    return std::string(data);
  }
  static void WriteFlag(const char* value) {
    auto [key, rc] = forms::CreateKey(HKEY_CURRENT_USER, kDesktop, KEY_SET_VALUE);
    ASSERT_EQ(rc, ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key.get(), kFlag, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                             static_cast<DWORD>(std::strlen(value) + 1)),
              ERROR_SUCCESS);
  }
  std::optional<std::string> saved_;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class FaultInjection : public testing::TestWithParam<Row> {};

// The state a run that ended must leave: never the activation kept off, never
// the cursor kept hidden.
void ExpectGivenBack(const Log& log) {
  EXPECT_TRUE(log.ActivationGivenBack()) << "the screen-saver activation was not given back";
  if (auto count = log.LastCursorCount()) {
    EXPECT_GE(*count, 0) << "the cursor was left hidden";
  }
}

TEST_P(FaultInjection, EndsInADefinedState) {
  const Row& row = GetParam();
  SaverSettings settings(row.flag);
  Child child(row.fault);
  ASSERT_TRUE(child.Started());
  const bool settled = child.WaitCoveredOrEnded(kStartMs);
  // Whatever happens below, the log says what the run did.
  struct Dump {
    Child& child;
    ~Dump() {
      if (testing::Test::HasFailure())
        std::fprintf(stderr, "log:\n%s", child.ReadLog().Text().c_str());
    }
  } dump{child};
  ASSERT_TRUE(settled) << "neither covering nor ended after " << kStartMs << " ms";

  switch (row.outcome) {
    case Outcome::EndsFailed: {
      ASSERT_TRUE(child.WaitEnded(kStartMs)) << "still running, covering: " << child.Covering();
      const Log log = child.ReadLog();
      ASSERT_TRUE(log.FaultFired()) << "the call was never made: the row names no real call";
      ASSERT_TRUE(child.ExitCode());
      EXPECT_NE(*child.ExitCode(), 0u) << "a failed start ended as a good one";
      ExpectGivenBack(log);
      break;
    }
    case Outcome::KeepsMoving: {
      ASSERT_TRUE(WaitFor([&] { return child.ReadLog().FaultFired(); }, kInputMs))
          << "the call was never made: the row names no real call";
      // The first move can come before the first paint has shown the picture.
      std::optional<RECT> first;
      ASSERT_TRUE(WaitFor([&] { return (first = LitBounds()).has_value(); }, kInputMs))
          << "no picture on the screen";
      // Farther than a pixel or two that a broken copy could change.
      EXPECT_TRUE(WaitFor(
          [&] {
            const std::optional<RECT> now = LitBounds();
            return now && (std::abs(now->left - first->left) >= 8 ||
                           std::abs(now->top - first->top) >= 8);
          },
          3000))
          << "the picture stopped where it was";
      [[fallthrough]];
    }
    case Outcome::RunsGuarded:
    case Outcome::EndsOnInput: {
      ASSERT_TRUE(child.Running()) << "ended with " << child.ExitCode().value_or(~0u);
      // A call of the picture's first moves comes after the window covers.
      if (row.fault.from == From::Start) {
        ASSERT_TRUE(WaitFor([&] { return child.ReadLog().FaultFired(); }, kInputMs))
            << "the call was never made: the row names no real call";
      }
      ClickMiddle();
      if (row.outcome == Outcome::EndsOnInput) {
        ASSERT_TRUE(child.WaitEnded(kInputMs)) << "input did not end the saver";
        EXPECT_EQ(child.ExitCode().value_or(~0u), 0u);
        ExpectGivenBack(child.ReadLog());
        break;
      }
      ASSERT_TRUE(WaitFor([&] { return child.PromptUp() || !child.Running(); }, kInputMs))
          << "no prompt after the input";
      ASSERT_TRUE(child.Running()) << "the gate opened: input without the password ended the saver";
      EXPECT_TRUE(child.Covering()) << "the prompt is up, the screen not covered";
      EXPECT_TRUE(child.ReadLog().FaultFired()) << "the call was never made";
      break;
    }
    case Outcome::PromptRetried: {
      ASSERT_TRUE(child.Running());
      ClickMiddle();
      // The prompt that could not be made is given up: the gate lowers the
      // cursor again, and no prompt came of that try.
      ASSERT_TRUE(WaitFor(
          [&] {
            const Log log = child.ReadLog();
            return !child.Running() || log.GateGaveUpAfterFault() ||
                   (log.FaultFired() && child.PromptUp());
          },
          kInputMs))
          << "the gate neither gave up nor showed a prompt";
      ASSERT_TRUE(child.Running()) << "the saver ended when its prompt could not be made";
      ASSERT_TRUE(child.ReadLog().GateGaveUpAfterFault())
          << "a prompt came up although a call it needs failed";
      EXPECT_TRUE(child.Covering()) << "the saver stopped covering when its prompt failed";
      // The click's later events may have asked again already; if not, the
      // next input does.
      if (!child.PromptUp()) ClickMiddle();
      ASSERT_TRUE(WaitFor([&] { return child.PromptUp() || !child.Running(); }, kInputMs))
          << "the next input brought no prompt";
      EXPECT_TRUE(child.Running()) << "the gate opened";
      EXPECT_TRUE(child.Covering());
      break;
    }
  }
}

// Each row names the nth call of its kind whose description (as a run's log
// lists them) holds the match; the prompt's rows count from the gate's first
// raise of the cursor, where the first window made is the prompt's.
constexpr From kStart = From::Start, kGate = From::Gate;
constexpr char kSaverTitle[] = "'Screen Saver Main Form'";
const Row kRows[] = {
    // The start: the hidden owner's class and window, the screen's density,
    // the saver's picture, class, window and timer.
    {"OwnerClass", {Call::RegisterClassA, 1, kNoMemory, kStart, "ZimroApplication"}, "1",
     Outcome::EndsFailed},
    {"OwnerWindow", {Call::CreateWindowExA, 1, kNoMemory, kStart, "ZimroApplication"}, "1",
     Outcome::EndsFailed},
    {"ScreenDensityDC", {Call::GetDC, 1, kNoMemory, kStart, "screen"}, "1",
     Outcome::RunsGuarded},
    {"SaverPicture", {Call::LoadImageA, 1, kNoMemory, kStart, "bitmap"}, "1",
     Outcome::EndsFailed},
    {"SaverClass", {Call::RegisterClassExA, 1, kNoMemory, kStart, "OwnDcForm"}, "1",
     Outcome::EndsFailed},
    {"SaverWindow", {Call::CreateWindowExA, 1, kNoMemory, kStart, kSaverTitle}, "1",
     Outcome::EndsFailed},
    {"SaverTimer", {Call::SetTimer, 1, kNoMemory, kStart, "interval 1 ms"}, "1",
     Outcome::EndsFailed},
    // The settings, read as the saver loads: the flag's key and value, the
    // password's key and value (its size, then its text). A refusal asks for
    // the password: the flag is off in the registry for the flag's rows, and
    // a password is stored.
    {"FlagKeyRefused", {Call::RegOpenKeyExA, 1, kDenied, kStart, "Control Panel"}, "0",
     Outcome::RunsGuarded},
    {"FlagValueRefused",
     {Call::RegQueryValueExA, 1, kDenied, kStart, "ScreenSaveUsePassword"}, "0",
     Outcome::RunsGuarded},
    {"PasswordKeyRefused", {Call::RegOpenKeyExA, 1, kDenied, kStart, "Vandrel"}, "1",
     Outcome::RunsGuarded},
    {"PasswordSizeRefused", {Call::RegQueryValueExA, 1, kDenied, kStart, "Password"}, "1",
     Outcome::RunsGuarded},
    {"PasswordTextRefused", {Call::RegQueryValueExA, 2, kDenied, kStart, "Password"}, "1",
     Outcome::RunsGuarded},
    // An absent flag is no refusal: it reads as off, and the saver closes.
    {"FlagKeyAbsent", {Call::RegOpenKeyExA, 1, kAbsent, kStart, "Control Panel"}, "1",
     Outcome::EndsOnInput},
    // The saver made topmost and maximised; the image of the picture that
    // its first move makes.
    {"SaverTopmost", {Call::SetWindowPos, 1, kNoMemory, kStart, kSaverTitle}, "1",
     Outcome::RunsGuarded},
    {"SaverShown", {Call::ShowWindow, 1, kNoMemory, kStart, kSaverTitle}, "1",
     Outcome::RunsGuarded},
    {"PictureImageDC", {Call::CreateCompatibleDC, 1, kNoMemory}, "1", Outcome::RunsGuarded},
    {"PictureImageBitmap", {Call::CreateCompatibleBitmap, 1, kNoMemory}, "1",
     Outcome::RunsGuarded},
    // No memory for that image at all, for as long as the saver runs.
    {"PictureImageBitmapLasting",
     {Call::CreateCompatibleBitmap, 1, kNoMemory, kStart, "", true}, "1", Outcome::KeepsMoving},
    // The prompt: its small icon and its class, both made with the others at
    // the start (a class without its small icon is still a class), its
    // window and controls, made topmost, its idle timer, its show.
    {"PromptIcon", {Call::LoadImageA, 1, kNoMemory, kStart, "icon"}, "1", Outcome::RunsGuarded},
    {"PromptClass", {Call::RegisterClassExA, 1, kNoMemory, kStart, "ZimroForm"}, "1",
     Outcome::EndsFailed},
    {"PromptWindow", {Call::CreateWindowExA, 1, kNoMemory, kGate}, "1", Outcome::PromptRetried},
    {"PromptLabel", {Call::CreateWindowExA, 1, kNoMemory, kGate, "password protected"}, "1",
     Outcome::PromptRetried},
    {"PromptOkButton", {Call::CreateWindowExA, 1, kNoMemory, kGate, "'OK'"}, "1",
     Outcome::PromptRetried},
    {"PromptTextBox", {Call::CreateWindowExA, 1, kNoMemory, kGate, "EDIT"}, "1",
     Outcome::PromptRetried},
    {"PromptTopmost", {Call::SetWindowPos, 1, kNoMemory, kGate, "'' topmost"}, "1",
     Outcome::RunsGuarded},
    {"PromptIdleTimer", {Call::SetTimer, 1, kNoMemory, kGate, "interval 30000 ms"}, "1",
     Outcome::PromptRetried},
    {"PromptShown", {Call::ShowWindow, 1, kNoMemory, kGate, "'' command"}, "1",
     Outcome::RunsGuarded},
};

INSTANTIATE_TEST_SUITE_P(Calls, FaultInjection, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace fault_injection

int main(int argc, char** argv) {
  // The same executable is the program under test, started by the test.
  if (fault_injection::IsChild()) return fault_injection::RunChild();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
