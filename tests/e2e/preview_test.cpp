// The real Zimro.scr with "/p": embedded into a preview area that this test
// process owns, as the display settings' preview would be, or into Saver
// Host's; what the area shows is read from the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver.h"
#include "e2e_paths.h"
#include "host_window.h"
#include "wait_pumping.h"
#include "window_thread.h"
#include "test_class.h"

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
    using test_support::TestClass;
    top_ = CreateWindowExA(0,
                           TestClass("ZimroTestPreviewHost", DefWindowProcA,
                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                           "Preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           100, 100, 400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    area_ = CreateWindowExA(0,
                            TestClass("ZimroTestPreviewArea", DefWindowProcA,
                                      static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))),
                            "", WS_CHILD | WS_VISIBLE | WS_BORDER, 30, 40,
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

// The windows of `pid` on the desktop that show, or that are children
// without a parent of theirs: a child window given the desktop as its
// parent is on the screen whatever its size.
std::vector<HWND> OnTheDesktop(DWORD pid) {
  return TopLevel(pid, [](HWND w) {
    return IsWindowVisible(w) || (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) != 0;
  });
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
  std::string seen;
  // Looked at all the time it runs: a window on the desktop for a moment
  // counts as much as one that stays.
  WaitPumping([&] {
    for (HWND w : OnTheDesktop(saver.Id())) {
      if (!showed) seen = ClassOf(w) + " \"" + TextOf(w) + "\"";
      showed = true;
    }
    return !saver.Running();
  }, 2000ms);
  EXPECT_EQ(saver.WaitExit(0ms), 0u) << "still running 2 s after the start";
  EXPECT_FALSE(showed) << "on the desktop: " << seen;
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

// ---- What the preview area shows ----

// A screen of coloured cells under the host, answered by a thread of its
// own: a reduced copy of it is told from the host's black, and a misplaced
// or wrongly scaled copy from a right one.
class PatternScreen {
 public:
  PatternScreen()
      : thread_([] {
          HWND window = CreateWindowExA(0, test_support::TestClass("ZimroTestPattern",
                                                                   &PatternScreen::Proc),
                                        "", WS_POPUP | WS_VISIBLE, 0, 0,
                                        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
          UpdateWindow(window);
          return window;
        }) {}
  PatternScreen(const PatternScreen&) = delete;
  PatternScreen& operator=(const PatternScreen&) = delete;

 private:
  static constexpr int kColumns = 4, kRows = 3;
  static constexpr COLORREF kCells[kColumns * kRows] = {
      RGB(200, 40, 40),  RGB(40, 160, 60),  RGB(50, 80, 210),  RGB(230, 200, 40),
      RGB(150, 60, 170), RGB(40, 170, 170), RGB(240, 130, 30), RGB(120, 120, 120),
      RGB(90, 200, 90),  RGB(200, 90, 150), RGB(110, 70, 30),  RGB(170, 190, 230)};

  static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_ERASEBKGND:
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT all{};
        GetClientRect(window, &all);
        for (int i = 0; i < kColumns * kRows; ++i) {
          const int col = i % kColumns, row = i / kColumns;
          const RECT cell{all.right * col / kColumns, all.bottom * row / kRows,
                          all.right * (col + 1) / kColumns, all.bottom * (row + 1) / kRows};
          HBRUSH brush = CreateSolidBrush(kCells[i]);
          FillRect(dc, &cell, brush);
          DeleteObject(brush);
        }
        EndPaint(window, &ps);
        return 0;
      }
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, msg, wParam, lParam);
  }

  test_support::WindowThread thread_;
};

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// How close what an area shows is to the screen it was given, scaled to the
// area by averaging: the mean difference of the channels (0 to 255) and the
// share of pixels in the host's own colour. Pixels whose part of the screen
// touches `skip` (the area itself, which shows something else by now) are
// left out.
struct Likeness {
  double difference = 255;
  double background = 1;
};

Likeness Compare(const Capture& shown, const Capture& screen, std::uint32_t background,
                 const RECT& skip) {
  Likeness result;
  if (shown.width <= 0 || shown.height <= 0 || screen.width <= 0) return result;
  long long total = 0, counted = 0, inBackground = 0;
  for (int y = 0; y < shown.height; ++y) {
    const int y0 = y * screen.height / shown.height, y1 = (y + 1) * screen.height / shown.height;
    for (int x = 0; x < shown.width; ++x) {
      const std::uint32_t got = shown.At(x, y);
      inBackground += got == background;
      const int x0 = x * screen.width / shown.width, x1 = (x + 1) * screen.width / shown.width;
      const RECT part{x0, y0, std::max(x1, x0 + 1), std::max(y1, y0 + 1)};
      RECT overlap{};
      if (IntersectRect(&overlap, &part, &skip)) continue;
      long long sum[3] = {};
      int n = 0;
      for (int sy = part.top; sy < part.bottom; ++sy) {
        for (int sx = part.left; sx < part.right; ++sx) {
          const std::uint32_t p = screen.At(sx, sy);
          for (int c = 0; c < 3; ++c) sum[c] += Channel(p, 8 * c);
          ++n;
        }
      }
      for (int c = 0; c < 3; ++c)
        total += std::abs(Channel(got, 8 * c) - static_cast<int>(sum[c] / n));
      ++counted;
    }
  }
  if (counted) result.difference = static_cast<double>(total) / (3.0 * counted);
  result.background = static_cast<double>(inBackground) / (shown.width * shown.height);
  return result;
}

// Close, not exact: the saver's filter is not this average.
bool LooksLike(const Likeness& l) { return l.difference <= 24 && l.background <= 0.1; }

RECT ClientOnScreen(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Pixels of `before` and `after` (captures of `around`) that differ outside
// `inside`.
int ChangedAround(const Capture& before, const Capture& after, const RECT& around,
                  const RECT& inside) {
  int changed = 0;
  for (int y = 0; y < before.height; ++y) {
    for (int x = 0; x < before.width; ++x) {
      const POINT at{around.left + x, around.top + y};
      if (!PtInRect(&inside, at) && before.At(x, y) != after.At(x, y)) ++changed;
    }
  }
  return changed;
}

long long MillisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start).count();
}

// A host over the pattern screen, with "/p" into its area running: the
// tests' own host window, which this test starts the preview in, or Saver
// Host, which starts it by itself.
enum class HostKind { TestWindow, SaverHost };

struct PictureCase {
  const char* name;
  HostKind host;
  // The host's thread answers nothing from before the WM_CLOSE to the box
  // until the box has left the area (the tests' own host only): a host busy
  // when the preview ends.
  bool hostBusy = false;
};

class PreviewPicture : public ::testing::TestWithParam<PictureCase> {
 protected:
  void SetUp() override {
    ParkCursor();
    start_ = std::chrono::steady_clock::now();
    if (GetParam().host == HostKind::TestWindow) {
      testHost_.emplace(RECT{100, 100, 500, 400}, SIZE{152, 112});
      area_ = testHost_->area();
      start_ = std::chrono::steady_clock::now();
      run_ = std::make_unique<SaverProcess>("/p " +
                                            std::to_string(reinterpret_cast<UINT_PTR>(area_)));
    } else {
      saverHost_ = std::make_unique<SaverProcess>(kBuiltHost, "\"" + ScrPath() + "\"");
      HWND window = WaitForWindow("Saver Host");
      start_ = std::chrono::steady_clock::now();  // it starts "/p" once it shows
      area_ = FindWindowExA(window, nullptr, "ZimroSaverHostPreview", nullptr);
    }
  }
  void TearDown() override {
    if (saverHost_) {
      if (HWND window = FindWindowA(nullptr, "Saver Host")) PostMessageA(window, WM_CLOSE, 0, 0);
      saverHost_->WaitExit(3000ms);
    }
    if (saver_) CloseHandle(saver_);
  }

  // The box once it is in the area, and the saver's process.
  HWND WaitForBox() {
    HWND box = nullptr;
    WaitFor([&] { return area_ && (box = GetWindow(area_, GW_CHILD)) != nullptr; }, 3000ms);
    if (box) saver_ = OpenProcess(SYNCHRONIZE, FALSE, WindowProcess(box));
    return box;
  }

  // Waits up to a second for the area to look like `screen`; the last look.
  Likeness WaitForPicture(const Capture& screen, long long* tookMs = nullptr) {
    const auto from = std::chrono::steady_clock::now();
    Likeness seen;
    WaitFor([&] {
      seen = Compare(CaptureRect(ClientOnScreen(area_)), screen, 0, ClientOnScreen(area_));
      return LooksLike(seen);
    }, 1000ms, 20ms);
    if (tookMs) *tookMs = MillisSince(from);
    return seen;
  }

  std::chrono::steady_clock::time_point start_;
  PatternScreen pattern_;
  std::optional<HostWindow> testHost_;
  std::unique_ptr<SaverProcess> saverHost_;
  std::unique_ptr<SaverProcess> run_;
  HWND area_ = nullptr;
  HANDLE saver_ = nullptr;
};

TEST_P(PreviewPicture, ShowsTheScreenReducedUntilThePreviewEnds) {
  ASSERT_NE(area_, nullptr) << "no preview area";
  HWND box = WaitForBox();
  ASSERT_NE(box, nullptr) << "nothing was embedded";
  ASSERT_NE(saver_, nullptr);
  // The screen as the saver took it: nothing has moved since but the area.
  const Capture screen = CaptureScreen();
  const RECT area = ClientOnScreen(area_);
  RECT around = area;
  InflateRect(&around, 4, 4);
  const Capture aroundBefore = CaptureRect(around);

  Likeness seen;
  WaitFor([&] {
    seen = Compare(CaptureRect(area), screen, 0, area);
    return LooksLike(seen);
  }, 1500ms, 20ms);
  const long long first = MillisSince(start_);
  std::printf("%s: first picture %lld ms after the start (difference %.1f, host colour %.0f%%)\n",
              GetParam().name, first, seen.difference, 100 * seen.background);
  ASSERT_TRUE(LooksLike(seen)) << "the area does not show the screen: difference "
                               << seen.difference << ", host colour "
                               << 100 * seen.background << "%";
  EXPECT_LE(first, 1000);
  EXPECT_EQ(ChangedAround(aroundBefore, CaptureRect(around), around, area), 0)
      << "drawn outside the area";

  // The host paints its area over: with its children, and on its own (then
  // only the saver's watch puts the picture back).
  struct Repaint {
    const char* what;
    void (*paint)(HWND);
  };
  const Repaint repaints[] = {
      {"InvalidateRect + UpdateWindow",
       [](HWND w) {
         InvalidateRect(w, nullptr, TRUE);
         UpdateWindow(w);
       }},
      {"the area alone",
       [](HWND w) {
         RedrawWindow(w, nullptr, nullptr,
                      RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_UPDATENOW);
       }},
  };
  for (const Repaint& repaint : repaints) {
    repaint.paint(area_);
    const Likeness after = Compare(CaptureRect(area), screen, 0, area);
    long long took = 0;
    seen = WaitForPicture(screen, &took);
    std::printf("%s: after a repaint (%s), host colour %.0f%% at once, the picture back in "
                "%lld ms\n", GetParam().name, repaint.what, 100 * after.background, took);
    EXPECT_TRUE(LooksLike(seen)) << "not back after a repaint (" << repaint.what
                                 << "): difference " << seen.difference;
  }

  if (GetParam().hostBusy) testHost_->Pause();
  PostMessageA(box, WM_CLOSE, 0, 0);
  if (GetParam().hostBusy) {
    WaitFor([&] { return !IsWindowVisible(box) || GetParent(box) != area_; }, 2000ms);
    testHost_->Resume();
  }
  EXPECT_EQ(WaitForSingleObject(saver_, 2000), WAIT_OBJECT_0) << "the preview did not end";
  // The host repaints the area once the preview's window is gone, when it
  // gets round to it: on a loaded machine that can take a while.
  Likeness left;
  WaitFor([&] {
    left = Compare(CaptureRect(area), screen, 0, area);
    return left.background == 1.0;
  }, 3000ms, 20ms);
  EXPECT_EQ(left.background, 1.0) << "the picture stays in the area after the preview ended ("
                                  << 100 * left.background << "% host colour)";
  EXPECT_EQ(ChangedAround(aroundBefore, CaptureRect(around), around, area), 0);
}

const PictureCase kPictureCases[] = {
    {"TestHostWindow", HostKind::TestWindow},
    {"SaverHost", HostKind::SaverHost},
    {"TestHostWindowBusy", HostKind::TestWindow, true},
};
INSTANTIATE_TEST_SUITE_P(Preview, PreviewPicture, ::testing::ValuesIn(kPictureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// At densities whose twips per pixel are not whole the box still takes the
// area's pixels exactly, and the picture fills it.
class PreviewAtDensity : public ::testing::TestWithParam<test_support::Density> {
 protected:
  LogPixelsScope logPixels_{GetParam().dpi};
};

TEST_P(PreviewAtDensity, BoxIsExactlyTheHostsClientArea) {
  if (RanInAProcessAtDensity(GetParam().dpi)) return;
  PatternScreen pattern;
  HostWindow host(RECT{100, 100, 500, 400}, SIZE{152, 112});
  SaverProcess run("/p " + std::to_string(reinterpret_cast<UINT_PTR>(host.area())));
  ASSERT_TRUE(run.Started());
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = GetWindow(host.area(), GW_CHILD)) != nullptr; }, 3000ms))
      << "nothing was embedded";
  const Capture screen = CaptureScreen();
  RECT r{}, client{};
  GetWindowRect(box, &r);
  GetClientRect(box, &client);
  const RECT area = ClientOnScreen(host.area());
  std::printf("%s: box %ld,%ld %ldx%ld (client %ldx%ld), area %ld,%ld %ldx%ld\n", GetParam().name,
              r.left, r.top, r.right - r.left, r.bottom - r.top, client.right, client.bottom,
              area.left, area.top, area.right - area.left, area.bottom - area.top);
  EXPECT_TRUE(EqualRect(&r, &area));
  EXPECT_EQ(client.right, 152);
  EXPECT_EQ(client.bottom, 112);
  // Resampled onto the display (see ScaledOntoTheDisplay), neither the
  // snapshot the saver takes nor a capture of the area is the display's own
  // pixels: there they are not compared.
  if (ScaledOntoTheDisplay()) {
    std::printf("picture not compared: the system resamples this density onto the display\n");
    return;
  }
  Likeness seen;
  WaitFor([&] {
    seen = Compare(CaptureRect(area), screen, 0, area);
    return LooksLike(seen);
  }, 1000ms, 20ms);
  EXPECT_TRUE(LooksLike(seen)) << "difference " << seen.difference << ", host colour "
                               << 100 * seen.background << "%";
}

INSTANTIATE_TEST_SUITE_P(Preview, PreviewAtDensity,
                         ::testing::ValuesIn(test_support::FractionalDensities()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
