// The screen snapshot and the preview controller inside this process, where
// the persistent image can be read back as well as what a window shows (the
// end-to-end tests cover hosts in another process).
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "forms/picture_box.h"
#include "forms/form.h"
#include "preview/control_form.h"
#include "preview/snapshot.h"
#include "startup/program_state.h"
#include "startup/rounding.h"
#include "wait_pumping.h"
#include "window_object.h"
#include "test_class.h"

namespace {

using namespace std::chrono_literals;

// Pixels as COLORREFs (0x00BBGGRR), row-major, top-down.
struct Pixels {
  int width = 0, height = 0;
  std::vector<COLORREF> data;
  COLORREF At(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Pixels&) const = default;
};

// Runs `draw` on a 32-bit DIB section of the given size and returns it.
template <typename Draw>
Pixels Render(int width, int height, Draw draw) {
  Pixels out{width, height, {}};
  if (width <= 0 || height <= 0) return out;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  draw(memory);
  GdiFlush();
  const auto* p = static_cast<const std::uint32_t*>(bits);
  for (int i = 0; i < width * height; ++i) {
    const std::uint32_t v = p[i];  // 0x00RRGGBB
    out.data.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
  }
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return out;
}

// What the box paints: its persistent image, through its own paint routine.
Pixels Image(forms::PictureBox& box) {
  const SIZE size = box.ClientPixels();
  return Render(size.cx, size.cy, [&](HDC dc) {
    RECT all{0, 0, size.cx, size.cy};
    box.Paint(dc, all);
  });
}

// What a window shows in its client area right now.
Pixels Shown(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return Render(r.right, r.bottom, [&](HDC dc) {
    HDC source = GetDC(window);
    BitBlt(dc, 0, 0, r.right, r.bottom, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
  });
}

void Repaint(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool Near(COLORREF a, COLORREF b) {
  auto close = [](int x, int y) { return std::abs(x - y) <= 8; };
  return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
         close(GetBValue(a), GetBValue(b));
}

using test_support::WaitPumping;

// A plain window of this process: painted in one colour, or in four
// quadrants of different colours.
constexpr COLORREF kQuadrants[4] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(240, 240, 0),
                                    RGB(0, 0, 0)};  // top left, top right, bottom left, bottom right

class Plain {
 public:
  Plain(HWND parent, RECT r, DWORD style, bool quadrants) : quadrants_(quadrants) {
    const char* name = test_support::TestClass("ZimroTestPlain", &Plain::Proc,
                                               static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    hwnd = CreateWindowExA(parent ? 0 : WS_EX_TOPMOST, name, "", style | WS_VISIBLE,
                           r.left, r.top, r.right - r.left, r.bottom - r.top, parent, nullptr,
                           GetModuleHandleA(nullptr), this);
    UpdateWindow(hwnd);
  }
  ~Plain() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  Plain(const Plain&) = delete;
  Plain& operator=(const Plain&) = delete;

  HWND hwnd = nullptr;

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<Plain>(w, msg, lParam);
    if (msg == WM_PAINT && self && self->quadrants_) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      RECT r;
      GetClientRect(w, &r);
      const int mx = r.right / 2, my = r.bottom / 2;
      const RECT parts[4] = {{0, 0, mx, my}, {mx, 0, r.right, my}, {0, my, mx, r.bottom},
                             {mx, my, r.right, r.bottom}};
      for (int i = 0; i < 4; ++i) {
        HBRUSH brush = CreateSolidBrush(kQuadrants[i]);
        FillRect(dc, &parts[i], brush);
        DeleteObject(brush);
      }
      EndPaint(w, &ps);
      return 0;
    }
    return DefWindowProcA(w, msg, wParam, lParam);
  }

  bool quadrants_;
};

RECT WholeScreen() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// A covering window of quadrants, once the display shows it.
std::unique_ptr<Plain> ShowQuadrantScreen() {
  auto screen = std::make_unique<Plain>(nullptr, WholeScreen(), WS_POPUP, true);
  const RECT s = WholeScreen();
  const POINT probe{s.right / 4, s.bottom / 4};
  WaitPumping([&] {
    HDC dc = GetDC(nullptr);
    const COLORREF seen = GetPixel(dc, probe.x, probe.y);
    ReleaseDC(nullptr, dc);
    return seen == kQuadrants[0];
  }, 2000ms);
  return screen;
}

// A hidden form holding one windowed picture box, as ControlForm does.
class BoxForm : public forms::Form {
 public:
  BoxForm(int width, int height)
      : Form({.caption = "ZimroTestBoxForm",
              .clientWidth = forms::ToTwipsX(300),
              .clientHeight = forms::ToTwipsY(300),
              .left = forms::ToTwipsX(40),
              .top = forms::ToTwipsY(40),
              .border = forms::BorderStyle::None}),
        box(*this,
            {.width = forms::ToTwipsX(width), .height = forms::ToTwipsY(height),
             .backColor = 0x00FF0000},
            {.border = forms::PictureBorder::None}) {}
  forms::PictureBox box;
};

struct SnapshotCase {
  const char* name;
  int width, height;  // pixels
};

class Snapshot : public ::testing::TestWithParam<SnapshotCase> {};

// Each quadrant of the screen lands in the same quadrant of the box, however
// the box is shaped: the whole screen onto the whole box, x and y apart.
TEST_P(Snapshot, ScalesTheWholeScreenOntoTheWholeBox) {
  const auto [name, width, height] = GetParam();
  auto screen = ShowQuadrantScreen();
  BoxForm form(width, height);
  EXPECT_TRUE(form.Load());
  ASSERT_NE(form.box.hwnd(), nullptr);
  zimro::SnapshotScreen(form.box);
  EXPECT_FALSE(form.box.AutoRedraw());
  screen.reset();  // the snapshot is a still: what comes later is not in it

  const Pixels image = Image(form.box);
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  if (width == 0 || height == 0) return;
  const int xs[2] = {width / 4, width * 3 / 4}, ys[2] = {height / 4, height * 3 / 4};
  for (int q = 0; q < 4; ++q) {
    const COLORREF got = image.At(xs[q % 2], ys[q / 2]);
    EXPECT_TRUE(Near(got, kQuadrants[q])) << "quadrant " << q << " is " << std::hex << got;
  }
}

const SnapshotCase kSnapshots[] = {
    {"QuarterOf1024x768", 256, 192},
    {"Wide", 300, 40},
    {"Tall", 30, 200},
    {"Tiny", 4, 4},
    {"ZeroWidth", 0, 50},
};
INSTANTIATE_TEST_SUITE_P(Preview, Snapshot, ::testing::ValuesIn(kSnapshots),
                         [](const auto& info) { return std::string(info.param.name); });

// Two bands drawn into the image while AutoRedraw is on.
void DrawBands(forms::PictureBox& box) {
  box.SetAutoRedraw(true);
  const SIZE size = box.ClientPixels();
  HDC dc = box.hDC();
  RECT left{0, 0, size.cx / 2, size.cy}, right{size.cx / 2, 0, size.cx, size.cy};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc, &left, red);
  FillRect(dc, &right, green);
  DeleteObject(red);
  DeleteObject(green);
  box.SetAutoRedraw(false);
}

TEST(PersistentImage, IsWhatTheBoxPaintsAfterCoveringAndInAnotherParent) {
  BoxForm form(120, 90);
  EXPECT_TRUE(form.Load());
  form.SetTopmost();
  EXPECT_TRUE(form.Show());
  DrawBands(form.box);
  const Pixels drawn = Image(form.box);
  ASSERT_EQ(drawn.At(30, 45), RGB(255, 0, 0));
  ASSERT_EQ(drawn.At(90, 45), RGB(0, 255, 0));

  {
    RECT over{0, 0, 400, 400};
    Plain cover(nullptr, over, WS_POPUP, false);
    WaitPumping([] { return false; }, 50ms);
  }
  Repaint(form.hwnd());
  EXPECT_EQ(Shown(form.box.hwnd()), drawn) << "not the image after being covered";

  Plain other(nullptr, RECT{500, 300, 700, 450}, WS_POPUP, false);
  SetParent(form.box.hwnd(), other.hwnd);
  form.box.Move(0, 0);
  Repaint(other.hwnd);
  EXPECT_EQ(GetParent(form.box.hwnd()), other.hwnd);
  EXPECT_EQ(Shown(form.box.hwnd()), drawn) << "not the image in the other parent";
  SetParent(form.box.hwnd(), form.hwnd());
}

// An image the system cannot make (this one would take 40 GB) is none at
// all, never a DC that takes drawing no paint shows; and a size that can be
// made is made at the next call.
TEST(PersistentImage, IsNoneAtAllWhenItCannotBeMade) {
  BoxForm form(100000, 100000);  // not loaded: the image is the screen's kind
  form.box.SetAutoRedraw(true);
  EXPECT_EQ(form.box.PersistentImage(), nullptr);
  EXPECT_EQ(form.box.hDC(), nullptr) << "a DC to draw in with no image behind it";
  form.box.Move(0, 0, forms::ToTwipsX(20), forms::ToTwipsY(10));
  EXPECT_NE(form.box.hDC(), nullptr) << "a size that can be made was not made";
  ASSERT_NE(form.box.PersistentImage(), nullptr);
  EXPECT_EQ(Image(form.box).At(10, 5), RGB(0, 0, 255)) << "the image is not the background";
  form.box.SetAutoRedraw(false);
}

// ControlForm with a host window of this process, so that what the host
// shows can be read back.
class Controller : public ::testing::Test {
 protected:
  void SetUp() override {
    zimro::ProgramState& state = zimro::State();
    state.TwipsPerPixelX = zimro::RoundToInt16(forms::Screen::TwipsPerPixelX());
    state.TwipsPerPixelY = zimro::RoundToInt16(forms::Screen::TwipsPerPixelY());
    state.HostRect = {};
    state.PreviewAttached = zimro::kFalse;
    state.HostWindow = static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(area_.hwnd));
  }

  Plain top_{nullptr, RECT{600, 100, 900, 400}, WS_POPUP, false};
  // Bordered, so that its client area differs from its window.
  Plain area_{top_.hwnd, RECT{20, 30, 20 + 152 + 2, 30 + 112 + 2}, WS_CHILD | WS_BORDER, false};
};

TEST_F(Controller, ShowsTheSnapshotInTheHostUntilWmCloseTakesItBack) {
  zimro::ControlForm form;
  EXPECT_TRUE(form.Load());
  HWND box = form.Picture1.hwnd();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(IsWindowVisible(form.hwnd()));
  EXPECT_EQ(zimro::State().PreviewAttached, zimro::kTrue);
  EXPECT_EQ(zimro::State().HostRect.right, 152);
  EXPECT_EQ(zimro::State().HostRect.bottom, 112);
  EXPECT_EQ(GetParent(box), area_.hwnd);
  RECT r{}, client{};
  GetWindowRect(box, &r);
  GetClientRect(area_.hwnd, &client);
  MapWindowPoints(area_.hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  EXPECT_TRUE(EqualRect(&r, &client));

  const Pixels image = Image(form.Picture1);
  ASSERT_EQ(image.width, 152);
  ASSERT_EQ(image.height, 112);
  EXPECT_NE(image, Render(152, 112, [](HDC dc) {
              RECT all{0, 0, 152, 112};
              HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
              FillRect(dc, &all, blue);
              DeleteObject(blue);
            })) << "the box holds no snapshot";
  Repaint(top_.hwnd);
  EXPECT_EQ(Shown(box), image) << "the host does not show the snapshot";

  // Reports of other messages change nothing.
  form.Msghook1.Subscribe(WM_SETTEXT, true);
  SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"));
  EXPECT_EQ(GetParent(box), area_.hwnd);
  EXPECT_EQ(zimro::State().PreviewAttached, zimro::kTrue);

  SendMessageA(box, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(box)) << "WM_CLOSE destroyed the box instead of taking it back";
  EXPECT_EQ(GetParent(box), form.hwnd());
  EXPECT_EQ(zimro::State().PreviewAttached, zimro::kFalse);
  SendMessageA(box, WM_CLOSE, 0, 0);  // again, once back: the same, nothing new
  EXPECT_EQ(GetParent(box), form.hwnd());

  EXPECT_TRUE(form.IsLoaded());
  EXPECT_TRUE(WaitPumping([&] { return !form.IsLoaded(); }, 1000ms))
      << "not unloaded at the tick after WM_CLOSE";
}

TEST_F(Controller, StaysWhileTheHostLivesAndUnloadsWhenItGoes) {
  zimro::ControlForm form;
  EXPECT_TRUE(form.Load());
  WaitPumping([] { return false; }, 900ms);  // two ticks
  EXPECT_TRUE(form.IsLoaded());
  DestroyWindow(top_.hwnd);
  EXPECT_TRUE(WaitPumping([&] { return !form.IsLoaded(); }, 1000ms));
}

// A handle that is no window leaves the box under the hidden form: a null
// parent would put it on the desktop.
TEST(ControllerWithoutHost, KeepsTheBoxUnderItsFormAndUnloadsAtTheFirstTick) {
  HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  DestroyWindow(gone);
  for (HWND host : {static_cast<HWND>(nullptr), gone}) {
    SCOPED_TRACE(host ? "a destroyed window" : "null");
    zimro::ProgramState& state = zimro::State();
    state.HostRect = {};
    state.PreviewAttached = zimro::kFalse;
    state.HostWindow = static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(host));
    zimro::ControlForm form;
    EXPECT_TRUE(form.Load());
    HWND box = form.Picture1.hwnd();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetParent(box), form.hwnd());
    EXPECT_EQ(GetAncestor(box, GA_ROOT), form.hwnd());
    EXPECT_FALSE(IsWindowVisible(box));
    EXPECT_EQ(state.PreviewAttached, zimro::kTrue);
    EXPECT_TRUE(WaitPumping([&] { return !form.IsLoaded(); }, 1000ms));
  }
}

}  // namespace
