// Saver Host, which passes a saver the command lines of the display
// settings: driven with real input, with a stand-in saver that records what
// it is given.
#include <gtest/gtest.h>
#include <windows.h>

#include <tlhelp32.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "driver.h"
#include "e2e_paths.h"

namespace e2e {
namespace {

// The decimal form of a handle that the host puts on a command line, so a window whose handle is
// 0x1F4 is looked for in the log as "500".
std::string Decimal(HWND window) { return std::to_string(reinterpret_cast<UINT_PTR>(window)); }

HWND ChildWithText(HWND parent, const char* cls, const std::string& text) {
  for (HWND c : Children(parent))
    if (ClassOf(c) == cls && TextOf(c) == text) return c;
  return nullptr;
}

// Aims at the centre of the window's screen rectangle. The click is only on its way when this
// returns, so a caller must poll for its effect.
void ClickOn(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  MoveMouseTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ClickLeft();
}

// GetTempPathA ends its result with a backslash, so the name is appended as it is.
std::string TempPath(const char* name) {
  char dir[MAX_PATH] = {};
  GetTempPathA(sizeof dir, dir);
  return std::string(dir) + name;
}

// Compares the executable's name alone, ignoring case, across the whole system: a copy left
// running from elsewhere counts too.
bool ProcessNamed(const char* exe) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry{};
  // Process32First fails unless dwSize is set beforehand.
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32First(snapshot, &entry); more && !found;
       more = Process32Next(snapshot, &entry))
    found = lstrcmpiA(entry.szExeFile, exe) == 0;
  CloseHandle(snapshot);
  return found;
}

// The area the saver previews into: the host's one child that is neither a
// label nor a button.
HWND PreviewArea(HWND host) {
  for (HWND c : Children(host))
    if (ClassOf(c) != "Static" && ClassOf(c) != "Button") return c;
  return nullptr;
}

class SaverHostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteFileA(log_.c_str());
    // Set before a case starts the host, because a process gets its environment when it is
    // created.
    SetEnvironmentVariableA("ZIMRO_STAND_IN_LOG", log_.c_str());
    ParkCursor();
  }
  void TearDown() override {
    SetEnvironmentVariableA("ZIMRO_STAND_IN_LOG", nullptr);
    // Cleared here rather than in the case that sets it, so that a failed ASSERT there cannot pass
    // it on to the next case.
    SetEnvironmentVariableA("ZIMRO_STAND_IN_STUBBORN", nullptr);
    DeleteFileA(log_.c_str());
  }

  // The command lines the stand-in saw, and "closed" for each WM_CLOSE.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream file(log_);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  // The whole log must match, in order: an extra line fails as surely as a lacking one.
  bool LogBecomes(const std::vector<std::string>& expected) const {
    return WaitFor([&] { return Log() == expected; }, 5000ms);
  }
  std::string Joined() const {
    std::string all;
    for (const auto& line : Log()) all += "[" + line + "] ";
    return all;
  }

  static std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

  // One fixed path for every case, so two cases must not run at the same time.
  std::string log_ = TempPath("zimro_stand_in.log");
};

struct SwitchCase {
  const char* name;
  const char* button;
  const char* command;  // what follows is the host window's handle, if anything
};

class Switching : public SaverHostRun, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switching, StopsThePreviewRunsTheCommandAndPreviewsAgain) {
  SaverProcess host(kBuiltHost, Quoted(kBuiltStandIn));
  HWND window = WaitForWindow("Saver Host");
  ASSERT_NE(window, nullptr) << "no host window";
  HWND area = PreviewArea(window);
  ASSERT_NE(area, nullptr);
  RECT client{}, outer{};
  GetClientRect(area, &client);
  GetWindowRect(area, &outer);
  // Client and outer sizes are both 152 x 112, which leaves no room for a border around the
  // preview.
  EXPECT_EQ(client.right, 152);
  EXPECT_EQ(client.bottom, 112);
  EXPECT_EQ(outer.right - outer.left, 152);
  EXPECT_EQ(outer.bottom - outer.top, 112);

  const std::string preview = "/p " + Decimal(area);
  ASSERT_TRUE(LogBecomes({preview})) << Joined();
  EXPECT_TRUE(WaitFor([&] { return GetWindow(area, GW_CHILD) != nullptr; }, 3000ms))
      << "the stand-in's window is not in the preview area";

  HWND button = ChildWithText(window, "Button", GetParam().button);
  ASSERT_NE(button, nullptr);
  ClickOn(button);
  std::string command = GetParam().command;
  if (command != "/s") command += Decimal(window);
  // With area 500 and host window 300, the Settings button must give "/p 500", "closed", "/c:300",
  // "/p 500": the preview is closed before the command runs, and started anew after it.
  EXPECT_TRUE(LogBecomes({preview, "closed", command, preview})) << Joined();
  EXPECT_TRUE(WaitFor([&] { return GetWindow(area, GW_CHILD) != nullptr; }, 3000ms));

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(host.WaitExit(5000ms), 0u);
  // Read once, without polling: the last "closed" must be in the log by the time the host has
  // ended.
  EXPECT_EQ(Log(), (std::vector<std::string>{preview, "closed", command, preview, "closed"}));
}

const SwitchCase kSwitches[] = {{"Preview", "Preview", "/s"},
                                {"Settings", "Settings", "/c:"},
                                {"ChangePassword", "Change password", "/a "}};
INSTANTIATE_TEST_SUITE_P(Button, Switching, ::testing::ValuesIn(kSwitches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverHostRun, EndsAPreviewThatIgnoresWmClose) {
  SetEnvironmentVariableA("ZIMRO_STAND_IN_STUBBORN", "1");
  SaverProcess host(kBuiltHost, Quoted(kBuiltStandIn));
  HWND window = WaitForWindow("Saver Host");
  ASSERT_NE(window, nullptr) << "no host window";
  ASSERT_TRUE(WaitFor([&] { return GetWindow(PreviewArea(window), GW_CHILD) != nullptr; }, 5000ms));
  ASSERT_TRUE(ProcessNamed("StandInSaver.scr"));
  const auto start = std::chrono::steady_clock::now();
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(host.WaitExit(5000ms), 0u);
  // The clock starts before WM_CLOSE is posted, so the host must have taken at least 900 ms to
  // end.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms) << "no grace for the preview";
  EXPECT_TRUE(WaitFor([] { return !ProcessNamed("StandInSaver.scr"); }, 3000ms));
  EXPECT_EQ(Log().back(), "closed");
}

TEST_F(SaverHostRun, ShowsTheSaversDisplayName) {
  SaverProcess host(kBuiltHost, Quoted(ScrPath()));
  HWND window = WaitForWindow("Saver Host");
  ASSERT_NE(window, nullptr) << "no host window";
  EXPECT_NE(ChildWithText(window, "Static", "Zimro"), nullptr);
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(host.WaitExit(5000ms), 0u);
}

}  // namespace
}  // namespace e2e
