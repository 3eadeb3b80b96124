// The real Zimro.scr with "/p": embedded into a preview area that this test
// process owns, as the display settings' preview would be.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "wait_pumping.h"

namespace e2e {
namespace {

constexpr int kAreaWidth = 152, kAreaHeight = 112;

using test_support::WaitPumping;

std::optional<DWORD> WaitExitPumping(SaverProcess& saver, Millis timeout) {
  WaitPumping([&] { return !saver.Running(); }, timeout);
  return saver.WaitExit(0ms);
}

// A visible host window with a bordered child "preview area" whose client
// area is 152 x 112, so that its client and window rectangles differ.
class PreviewHost {
 public:
  PreviewHost() {
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      wc.lpszClassName = "ZimroTestPreviewHost";
      RegisterClassA(&wc);
      wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
      wc.lpszClassName = "ZimroTestPreviewArea";
      RegisterClassA(&wc);
      return true;
    }();
    (void)registered;
    top_ = CreateWindowExA(0, "ZimroTestPreviewHost", "Preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           100, 100, 400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    area_ = CreateWindowExA(0, "ZimroTestPreviewArea", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 30, 40,
                            kAreaWidth + 2, kAreaHeight + 2, top_, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    UpdateWindow(top_);
  }
  ~PreviewHost() { Destroy(); }
  PreviewHost(const PreviewHost&) = delete;
  PreviewHost& operator=(const PreviewHost&) = delete;

  HWND area() const { return area_; }
  void Destroy() {
    if (top_) DestroyWindow(top_);
    top_ = area_ = nullptr;
  }
  // The handle as a host prints it on the command line.
  std::string Argument() const {
    return std::to_string(static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(area_)));
  }
  RECT ClientOnScreen() const {
    RECT r{};
    GetClientRect(area_, &r);
    MapWindowPoints(area_, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

 private:
  HWND top_ = nullptr;
  HWND area_ = nullptr;
};

struct WindowsOf {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectVisible(HWND window, LPARAM param) {
  auto* collect = reinterpret_cast<WindowsOf*>(param);
  RECT r{};
  GetWindowRect(window, &r);
  if (WindowProcess(window) == collect->pid && IsWindowVisible(window) && !IsRectEmpty(&r))
    collect->found.push_back(window);
  return TRUE;
}

// The windows of `pid` that a user could see: visible and not empty.
std::vector<HWND> VisibleWindowsOf(DWORD pid) {
  WindowsOf collect{pid, {}};
  EnumWindows(&CollectVisible, reinterpret_cast<LPARAM>(&collect));
  return collect.found;
}

HWND ControllerOf(DWORD pid) {
  HWND found = nullptr;
  while ((found = FindWindowExA(nullptr, found, nullptr, "Zimro Screen Saver Demo")) != nullptr) {
    if (WindowProcess(found) == pid) return found;
  }
  return nullptr;
}

class PreviewRun : public ::testing::Test {
 protected:
  // Starts "/p <area>" and waits for the embedded window.
  HWND StartPreview() {
    const auto start = std::chrono::steady_clock::now();
    saver_ = std::make_unique<SaverProcess>("/p " + host_.Argument());
    EXPECT_TRUE(saver_->Started());
    HWND child = nullptr;
    WaitPumping([&] { return (child = GetWindow(host_.area(), GW_CHILD)) != nullptr; }, 3000ms);
    std::printf("preview embedded %lld ms after the start\n", MillisSince(start));
    return child;
  }

  static long long MillisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start).count();
  }

  PreviewHost host_;
  std::unique_ptr<SaverProcess> saver_;
};

TEST_F(PreviewRun, BoxCoversTheAreaAndTheControllerStaysHidden) {
  HWND box = StartPreview();
  ASSERT_NE(box, nullptr) << "nothing was embedded into the preview area";
  EXPECT_EQ(WindowProcess(box), saver_->Id());
  EXPECT_EQ(GetParent(box), host_.area());
  EXPECT_EQ(GetWindow(box, GW_HWNDNEXT), nullptr) << "more than one window was embedded";
  RECT r{};
  GetWindowRect(box, &r);
  const RECT client = host_.ClientOnScreen();
  EXPECT_TRUE(EqualRect(&r, &client)) << "box " << r.left << "," << r.top << " " << r.right - r.left
                                      << "x" << r.bottom - r.top << ", area " << client.left << ","
                                      << client.top;
  EXPECT_TRUE(IsWindowVisible(box));

  HWND controller = ControllerOf(saver_->Id());
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE(GetWindowLongA(controller, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  // A few ticks of its timer later the host still has the preview, and the
  // program shows nothing of its own.
  WaitPumping([] { return false; }, 1000ms);
  EXPECT_TRUE(saver_->Running());
  EXPECT_EQ(GetWindow(host_.area(), GW_CHILD), box);
  EXPECT_TRUE(VisibleWindowsOf(saver_->Id()).empty());
  EXPECT_FALSE(IsWindowVisible(controller));
}

TEST_F(PreviewRun, CloseTakesTheBoxBackAtOnceAndEndsTheRun) {
  HWND box = StartPreview();
  ASSERT_NE(box, nullptr);
  DWORD_PTR result = 0;
  ASSERT_TRUE(SendMessageTimeoutA(box, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 3000, &result));
  EXPECT_EQ(GetWindow(host_.area(), GW_CHILD), nullptr) << "still in the host after WM_CLOSE";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitExitPumping(*saver_, 1500ms), 0u);
  std::printf("ended %lld ms after WM_CLOSE\n", MillisSince(start));
  EXPECT_TRUE(IsWindow(host_.area()));
}

TEST_F(PreviewRun, HostWindowGoingAwayEndsTheRun) {
  ASSERT_NE(StartPreview(), nullptr);
  host_.Destroy();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitExitPumping(*saver_, 1500ms), 0u);
  std::printf("ended %lld ms after the host window went\n", MillisSince(start));
}

struct BadHandleCase {
  const char* name;
  const char* args;  // null: the handle of a window that has been destroyed
};

class BadHandle : public ::testing::TestWithParam<BadHandleCase> {};

TEST_P(BadHandle, EndsByItselfShowingNothing) {
  std::string args;
  if (GetParam().args) {
    args = GetParam().args;
  } else {
    PreviewHost gone;
    args = "/p " + gone.Argument();
  }
  SaverProcess saver(args);
  ASSERT_TRUE(saver.Started());
  bool showed = false;
  WaitPumping([&] {
    showed = showed || !VisibleWindowsOf(saver.Id()).empty();
    return !saver.Running();
  }, 2000ms);
  EXPECT_EQ(saver.WaitExit(0ms), 0u) << "still running 2 s after the start";
  EXPECT_FALSE(showed);
}

const BadHandleCase kBadHandles[] = {
    {"Zero", "/p 0"},
    {"One", "/p 1"},
    {"ColonInsteadOfBlank", "/p:1234"},
    {"NotANumber", "/p garbage"},
    {"Unsigned32Max", "/p 4294967295"},
    {"DestroyedWindow", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Preview, BadHandle, ::testing::ValuesIn(kBadHandles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
