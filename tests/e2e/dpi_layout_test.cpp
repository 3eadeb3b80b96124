// The real Zimro.scr at 96, 120, 144, 168 and 192 DPI: every dialog's layout
// is in twips, so at each density its client area and its controls take the
// pixels their twips make at that density's twips per pixel, and it is
// placed with that density's values; every label shows on the screen the
// lines it has at 96 DPI; the preview box still fills its area.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "densities.h"
#include "driver.h"
#include "host_window.h"
#include "prompt.h"

namespace e2e {
namespace {

constexpr char kSetupTitle[] = "Zimro Screensaver Setup";

using test_support::Density;
using test_support::kDensities;

// Each twips value, a position or a size on its own, goes to its pixel as
// Density::Pixels puts it; a control's right edge is its rounded left plus
// its rounded width.

struct ControlRow {
  const char* role;       // its name in the layout, for the messages
  const char* className;  // the system's control class
  const char* text;       // its exact caption; null: the one of its class left over
  float left, top, width, height;  // twips, in the form's client area
  bool autoSize = false;  // as large as its one line of text instead
  // A label's font, to measure whether its text fits; none: not measured.
  const char* face = nullptr;
  float points = 0;
  // Where the caption has two lines: what the layout puts on the first.
  const char* firstLine = nullptr;
  // Its text stands centred on the form, as the labels' places make it.
  bool centred = false;
};

struct LineRow {
  const char* role;
  float x1, x2, y;  // twips; both ends are drawn
  bool white;       // else the window-text colour
};

enum class Start { PromptOfTheSaver, ChangeWithoutHost, ChangeOverHost, Setup };
enum class Placement { CentredOnScreen, OverHost };

struct DialogCase {
  const char* name;
  Start start;
  Placement placement;
  float clientWidth, clientHeight;  // twips
  std::vector<ControlRow> controls;
  std::vector<LineRow> lines;
};

const std::vector<ControlRow> kPassCheck = {
    // One sentence a line, the blanks between them at the end of the first.
    // Wine's own wrapping does not lay it out so at 96 DPI: a line that runs
    // out inside a run of blanks is broken before the word ahead of them,
    // which puts "protected." on the second line and "to exit." on a third
    // that the label has no room for.
    {"Label1", "Static",
     "This screen saver is password protected.               Type in the password to exit.",
     120, 240, 4440, 675, false, "MS Sans Serif", 12, "This screen saver is password protected."},
    {"Label2", "Static", "Password:", 600, 1320, 945, 360, true, "MS Sans Serif", 9.75f},
    {"Text1", "Edit", "", 1680, 1320, 2415, 375},
    {"Command1", "Button", "OK", 852, 1980, 1104, 372},
    {"Command2", "Button", "Cancel", 2760, 1980, 1116, 372},
};

// The three boxes have no text; they are told apart by their tab order.
const std::vector<ControlRow> kPassChange = {
    {"Label4", "Static", "Change Password:", 168, 120, 1356, 192, true, "MS Sans Serif", 8.25f},
    {"Label1", "Static", "&Old Password:", 300, 360, 1512, 240, false, "MS Sans Serif", 8.25f},
    {"Label2", "Static", "&New Password:", 300, 780, 1608, 240, false, "MS Sans Serif", 8.25f},
    {"Label3", "Static", "&Retype New Password:", 300, 1200, 2412, 240, false, "MS Sans Serif",
     8.25f},
    {"Text1", "Edit", "", 2760, 300, 2115, 300},
    {"Text2", "Edit", "", 2760, 720, 2115, 300},
    {"Text3", "Edit", "", 2760, 1140, 2115, 300},
    {"Command1", "Button", "OK", 1248, 1536, 1032, 336},
    {"Command3", "Button", "Cancel", 2724, 1536, 1056, 324},
};

const DialogCase kDialogs[] = {
    {.name = "PassCheck",
     .start = Start::PromptOfTheSaver,
     .placement = Placement::CentredOnScreen,
     .clientWidth = 4665,
     .clientHeight = 2445,
     .controls = kPassCheck},
    // Without a host window to sit over, the dialog takes the screen's centre.
    {.name = "PassChangeWithoutHost",
     .start = Start::ChangeWithoutHost,
     .placement = Placement::CentredOnScreen,
     .clientWidth = 5040,
     .clientHeight = 1992,
     .controls = kPassChange},
    {.name = "PassChangeOverHost",
     .start = Start::ChangeOverHost,
     .placement = Placement::OverHost,
     .clientWidth = 5040,
     .clientHeight = 1992,
     .controls = kPassChange},
    {.name = "Configuration",
     .start = Start::Setup,
     .placement = Placement::CentredOnScreen,
     .clientWidth = 3645,
     .clientHeight = 2805,
     // The headline's face is seldom installed and its stand-in is the
     // program's own choice, so its text is not measured here.
     .controls = {{"CmdOK", "Button", "&OK", 1200, 2160, 1200, 432},
                  {"Label1", "Static", "No set-up needed.", 480, 0, 2895, 495},
                  {"lblInfo1", "Static", "To find out how to get a personalised", 120, 600, 3375,
                   375, false, "MS Sans Serif", 9.75f, nullptr, true},
                  {"lblInfo2", "Static", "version of this screensaver e-mail", 240, 840, 3135, 375,
                   false, "MS Sans Serif", 9.75f, nullptr, true},
                  {"lblInfo4", "Static", "with the subject line \"SS info\"", 600, 1560, 2535, 255,
                   false, "MS Sans Serif", 9.75f, nullptr, true},
                  // The contact address is the program's own choice.
                  {"lblInfo3", "Static", nullptr, 720, 1200, 2175, 255, false, "MS Sans Serif",
                   9.75f, nullptr, true}},
     .lines = {{"Line1", 135, 3510, 540, false},
               {"Line2", 120, 3525, 555, true},
               {"Line3", 120, 3495, 1965, false},
               {"Line4", 105, 3510, 1980, true}}},
};

std::string Decimal(HWND window) { return std::to_string(reinterpret_cast<UINT_PTR>(window)); }

RECT InParent(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The one visible top-level window of `pid` that `accept` picks, once there is one.
HWND WaitForOneOf(DWORD pid, std::function<bool(HWND)> accept) {
  return WaitForOne(
      [&] { return TopLevel(pid, [&](HWND w) { return IsWindowVisible(w) && accept(w); }); });
}

// Text as the system draws it in a label's face, at the pixel height its
// points make at `dpi`: wrapped at `width`, or on one line.
SIZE TextExtent(const ControlRow& label, const std::string& text, DWORD dpi, int width,
                bool oneLine) {
  LOGFONTA lf{};
  lf.lfHeight = -static_cast<LONG>(std::lround(label.points * static_cast<float>(dpi) / 72.0f));
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, label.face, LF_FACESIZE);
  HFONT font = CreateFontIndirectA(&lf);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, oneLine ? 0 : width, 0};
  DrawTextA(dc, text.c_str(), -1, &r,
            DT_CALCRECT | DT_EXPANDTABS | (oneLine ? DT_SINGLELINE : DT_WORDBREAK));
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return {r.right - r.left, r.bottom - r.top};
}

// The lines a label's caption is laid out in: one, or two when the layout
// breaks it after `firstLine` (the blanks there fall at the line's end).
std::vector<std::string> LinesOf(const ControlRow& label, const std::string& caption) {
  if (!label.firstLine) return {caption};
  const std::string first = label.firstLine;
  const size_t rest = caption.find_first_not_of(' ', first.size());
  return {first, rest == std::string::npos ? "" : caption.substr(rest)};
}

// A label's text as the screen shows it: its lines of ink from top to
// bottom, each with its height, its widest gap between inked columns and
// where its ink ends.
struct InkLine {
  int height = 0;
  int widestGap = 0;
  int left = -1;              // the first inked column, in the area
  int right = 0, bottom = 0;  // one past the last inked column and row
};

// The lines of text drawn in `area`: rows of ink apart from each other, the
// background being the area's commonest colour. An access key's underline
// (a band a row or two high) belongs to the line above it.
std::vector<InkLine> ReadLines(const Capture& area) {
  std::vector<std::uint32_t> sorted = area.pixels;
  std::sort(sorted.begin(), sorted.end());
  std::uint32_t background = 0;
  size_t most = 0;
  for (size_t i = 0; i < sorted.size();) {
    size_t j = i;
    while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
    if (j - i > most) most = j - i, background = sorted[i];
    i = j;
  }
  const auto ink = [&](int x, int y) { return area.At(x, y) != background; };
  const auto rowInked = [&](int y) {
    for (int x = 0; x < area.width; ++x)
      if (ink(x, y)) return true;
    return false;
  };
  std::vector<std::pair<int, int>> bands;  // [top, bottom)
  for (int y = 0; y < area.height;) {
    if (!rowInked(y)) {
      ++y;
      continue;
    }
    int end = y;
    while (end < area.height && rowInked(end)) ++end;
    if (!bands.empty() && end - y <= 2 && y - bands.back().second <= 2)
      bands.back().second = end;
    else
      bands.emplace_back(y, end);
    y = end;
  }
  std::vector<InkLine> lines;
  for (const auto& [top, bottom] : bands) {
    int gap = -1;  // columns since the last inked one; -1 before the first
    InkLine line{.height = bottom - top, .bottom = bottom};
    for (int x = 0; x < area.width; ++x) {
      bool inked = false;
      for (int y = top; y < bottom && !inked; ++y) inked = ink(x, y);
      if (!inked) {
        if (gap >= 0) ++gap;
        continue;
      }
      line.widestGap = std::max(line.widestGap, gap);
      if (line.left < 0) line.left = x;
      gap = 0;
      line.right = x + 1;
    }
    lines.push_back(line);
  }
  return lines;
}

std::uint32_t Rgb(COLORREF colour) {
  return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

class DpiLayout : public ::testing::TestWithParam<std::tuple<Density, DialogCase>> {
 protected:
  void SetUp() override {
    ResetSaverSettings();
    ParkCursor();
  }
  void TearDown() override { ResetSaverSettings(); }

  const Density& density() const { return std::get<0>(GetParam()); }
  const DialogCase& dialog() const { return std::get<1>(GetParam()); }

  // Starts the run the dialog belongs to and waits for the dialog.
  HWND Open() {
    switch (dialog().start) {
      case Start::PromptOfTheSaver: {
        SetUserString(kSettingsKey, "Password", StoredForm("secret"));
        SetUserString(kDesktopKey, "ScreenSaveUsePassword", "1");
        run_ = std::make_unique<SaverProcess>("/s");
        if (!StartSaver(*run_)) return nullptr;
        PressKey('A');
        return WaitForPrompt(*run_);
      }
      case Start::ChangeWithoutHost:
      case Start::ChangeOverHost: {
        std::string args = "/a";
        if (dialog().start == Start::ChangeOverHost) {
          // An odd width, so that centring over it meets a half pixel.
          host_.emplace(RECT{200, 100, 761, 500}, SIZE{0, 0});
          args += " " + Decimal(host_->hwnd());
        }
        run_ = std::make_unique<SaverProcess>(args);
        return WaitForOneOf(run_->Id(), [](HWND w) { return TextOf(w) == kChangeTitle; });
      }
      case Start::Setup:
        run_ = std::make_unique<SaverProcess>("/c");
        return WaitForOneOf(run_->Id(), [](HWND w) { return TextOf(w) == kSetupTitle; });
    }
    return nullptr;
  }

  // Where the form's outer rectangle belongs, by the placement arithmetic
  // in twips at this density, then put at the nearest pixel.
  POINT ExpectedPlace(const RECT& outer) const {
    const float scale = density().Scale();
    const double width = static_cast<float>(outer.right - outer.left) * scale;
    const double height = static_cast<float>(outer.bottom - outer.top) * scale;
    if (dialog().placement == Placement::OverHost) {
      // The host's pixels go to twips with the state's whole twips per pixel.
      const int tpp = density().StateTwipsPerPixel();
      RECT host{};
      GetWindowRect(host_->hwnd(), &host);
      const double left = (tpp * (host.right - host.left) - width) / 2 + tpp * host.left;
      const double top = tpp * (host.top + 60);
      return {density().Pixels(left), density().Pixels(top)};
    }
    const double screenWidth = static_cast<float>(GetSystemMetrics(SM_CXSCREEN)) * scale;
    const double screenHeight = static_cast<float>(GetSystemMetrics(SM_CYSCREEN)) * scale;
    return {density().Pixels(screenWidth / 2 - width / 2),
            density().Pixels(screenHeight / 2 - height / 2)};
  }

  // The layout's controls among the form's children: by class and caption,
  // in creation (tab) order among equals; the captionless leftovers last.
  static std::vector<HWND> Match(HWND form, const std::vector<ControlRow>& rows) {
    const std::vector<HWND> children = Children(form);
    std::vector<bool> taken(children.size(), false);
    std::vector<HWND> found(rows.size(), nullptr);
    for (bool leftovers : {false, true}) {
      for (size_t i = 0; i < rows.size(); ++i) {
        if ((rows[i].text == nullptr) != leftovers) continue;
        for (size_t j = 0; j < children.size(); ++j) {
          if (taken[j] || ClassOf(children[j]) != rows[i].className) continue;
          if (rows[i].text && TextOf(children[j]) != rows[i].text) continue;
          taken[j] = true;
          found[i] = children[j];
          break;
        }
      }
    }
    return found;
  }

  // The label's lines on the screen are those it has at 96 DPI: the
  // caption's two sentences on two lines where the layout breaks it, else
  // the whole caption on one; and the run of blanks between the sentences
  // is at a break, inside no line (a gap of a few times the line's height
  // is that run: words stand a third of it apart).
  static void ExpectLinesAsAt96(HWND label, const ControlRow& row, bool sizedByText) {
    const std::string caption = TextOf(label);
    const std::vector<std::string> want = LinesOf(row, caption);
    RECT area{};
    GetWindowRect(label, &area);
    // A label lower down may lie over this one's foot (the setup dialog's
    // are taller than their lines and closer): the lines end above it.
    for (HWND other : Children(GetParent(label))) {
      RECT r{}, common{};
      GetWindowRect(other, &r);
      if (other != label && r.top > area.top && IntersectRect(&common, &r, &area))
        area.bottom = r.top;
    }
    std::vector<InkLine> read;
    const auto asAt96 = [&] {
      if (read.size() != want.size()) return false;
      for (const InkLine& line : read)
        if (line.widestGap >= 2 * line.height) return false;
      return true;
    };
    // Painting is done once the lines are there; a wrong layout stays wrong.
    WaitFor(
        [&] {
          read = ReadLines(CaptureRect(area));
          return asAt96();
        },
        3000ms, 50ms);
    std::printf("    on the screen:");
    for (const InkLine& line : read)
      std::printf(" a line %d high, widest gap %d, to x %d;", line.height, line.widestGap,
                  line.right);
    std::printf("\n");
    EXPECT_EQ(read.size(), want.size()) << "lines on the screen; at 96 DPI: \"" << want.front()
                                        << (want.size() > 1 ? "\" / \"" + want.back() : "")
                                        << "\"";
    for (size_t i = 0; i < read.size(); ++i)
      EXPECT_LT(read[i].widestGap, 2 * read[i].height)
          << "line " << i + 1 << " holds the run of blanks between the sentences";
    if (row.centred && read.size() == 1) {
      // The text's middle on the form's, within 5 % of the form's width
      // (the Parts place the labels so; lblInfo4's stands 3 px right of it
      // at 96 DPI).
      RECT client{};
      HWND form = GetParent(label);
      GetClientRect(form, &client);
      POINT origin{0, 0};
      ClientToScreen(form, &origin);
      const int middle = area.left + (read.front().left + read.front().right) / 2 - origin.x;
      std::printf("    text middle %d, the form's %ld\n", middle, client.right / 2);
      EXPECT_LE(std::abs(middle - client.right / 2), std::max(3L, client.right * 5 / 100))
          << "the text stands off the form's middle";
    }
    // Sized by its text, it holds all of its line.
    if (sizedByText && !read.empty()) EXPECT_LE(read.front().bottom, area.bottom - area.top);
  }

  std::unique_ptr<SaverProcess> run_;
  std::optional<HostWindow> host_;
  // Set before the run starts, 96 again once the case is over.
  LogPixelsScope logPixels_{std::get<0>(GetParam()).dpi};
};

TEST_P(DpiLayout, TakesItsTwipsAtThisDensityAndItsPlace) {
  if (RanInAProcessAtDensity(density().dpi)) return;
  const char* const at = density().name;
  HWND form = Open();
  ASSERT_NE(form, nullptr) << "no " << dialog().name;

  RECT client{}, outer{};
  GetClientRect(form, &client);
  GetWindowRect(form, &outer);
  const POINT place = ExpectedPlace(outer);
  std::printf("%s %s: client %ldx%ld (expected %dx%d), outer %ldx%ld", at, dialog().name,
              client.right, client.bottom, density().Pixels(dialog().clientWidth),
              density().Pixels(dialog().clientHeight), outer.right - outer.left,
              outer.bottom - outer.top);
  std::printf(" at %ld,%ld (expected %ld,%ld)\n", outer.left, outer.top, place.x, place.y);
  EXPECT_EQ(client.right, density().Pixels(dialog().clientWidth)) << "client width";
  EXPECT_EQ(client.bottom, density().Pixels(dialog().clientHeight)) << "client height";
  EXPECT_EQ(outer.left, place.x) << "left";
  EXPECT_EQ(outer.top, place.y) << "top";

  const std::vector<HWND> controls = Match(form, dialog().controls);
  for (size_t i = 0; i < controls.size(); ++i) {
    const ControlRow& row = dialog().controls[i];
    SCOPED_TRACE(row.role);
    ASSERT_NE(controls[i], nullptr) << row.className << " \"" << (row.text ? row.text : "")
                                    << "\" not found";
    const RECT r = InParent(controls[i]);
    const int width = r.right - r.left, height = r.bottom - r.top;
    SIZE expected{density().Pixels(row.width), density().Pixels(row.height)};
    // An auto-sized label takes its text's size. The face named is the one
    // the program draws in at 96 DPI; elsewhere it may be a stand-in, and
    // the label is measured by its ink below.
    const bool sizedByText = row.autoSize && density().dpi != 96;
    if (row.autoSize && !sizedByText) expected = TextExtent(row, row.text, density().dpi, 0, true);
    std::printf("  %-9s %ld,%ld %dx%d (expected %d,%d %ldx%ld)", row.role, r.left, r.top, width,
                height, density().Pixels(row.left), density().Pixels(row.top), expected.cx,
                expected.cy);
    EXPECT_EQ(r.left, density().Pixels(row.left)) << "left";
    EXPECT_EQ(r.top, density().Pixels(row.top)) << "top";
    if (!sizedByText) {
      EXPECT_EQ(width, expected.cx) << "width";
      EXPECT_EQ(height, expected.cy) << "height";
    }
    if (row.face && !row.autoSize) {
      // The layout holds its lines: each as wide as the label at most, and
      // all of them in its height.
      const std::string caption = TextOf(controls[i]);
      const std::vector<std::string> lines = LinesOf(row, caption);
      LONG widest = 0, tall = 0;
      for (const std::string& line : lines) {
        const SIZE size = TextExtent(row, line, density().dpi, 0, true);
        widest = std::max(widest, size.cx);
        tall += size.cy;
      }
      // How the system itself wraps the caption, which may differ (see the
      // row of PassCheck's Label1); it is reported, the layout is checked.
      const SIZE wrapped = TextExtent(row, caption, density().dpi, expected.cx, false);
      std::printf(", %zu line(s) need %ldx%ld, the system wraps to %ldx%ld", lines.size(), widest,
                  tall, wrapped.cx, wrapped.cy);
      EXPECT_LE(widest, expected.cx) << "a line is wider than its label";
      EXPECT_LE(tall, expected.cy) << "the lines are taller than their label";
    }
    std::printf("\n");
    // The headline's stand-in is the program's own choice, as above.
    // Lines resampled onto the display cannot be read off it, as below.
    if (row.face && !ScaledOntoTheDisplay()) ExpectLinesAsAt96(controls[i], row, sizedByText);
  }

  // Resampled onto the display, a one-pixel line lands a pixel off or
  // spreads over two: there the lines cannot be compared pixel by pixel.
  if (!dialog().lines.empty() && ScaledOntoTheDisplay()) {
    std::printf("  lines not compared: the system resamples this density onto the display\n");
  } else if (!dialog().lines.empty()) {
    POINT origin{0, 0};
    ClientToScreen(form, &origin);
    const std::uint32_t dark = Rgb(GetSysColor(COLOR_WINDOWTEXT));
    // Each line from end to end in its colour, and not a pixel beyond.
    const auto wrongPixels = [&](const Capture& screen, const LineRow& line) {
      const std::uint32_t colour = line.white ? 0xFFFFFFu : dark;
      const int y = origin.y + density().Pixels(line.y);
      const int x1 = origin.x + density().Pixels(line.x1);
      const int x2 = origin.x + density().Pixels(line.x2);
      int wrong = (screen.At(x1 - 1, y) == colour) + (screen.At(x2 + 1, y) == colour);
      for (int x = x1; x <= x2; ++x) wrong += screen.At(x, y) != colour;
      return wrong;
    };
    Capture screen;
    // Painting is done once the lines are there.
    WaitFor(
        [&] {
          screen = CaptureScreen();
          for (const LineRow& line : dialog().lines)
            if (wrongPixels(screen, line) != 0) return false;
          return true;
        },
        3000ms, 50ms);
    for (const LineRow& line : dialog().lines) {
      std::printf("  %-9s y %d from x %d to %d\n", line.role, density().Pixels(line.y),
                  density().Pixels(line.x1), density().Pixels(line.x2));
      EXPECT_EQ(wrongPixels(screen, line), 0) << line.role;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Densities, DpiLayout,
    ::testing::Combine(::testing::ValuesIn(kDensities), ::testing::ValuesIn(kDialogs)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// The preview box's size goes through twips (the host's pixels times the
// twips per pixel) and back: both ways must use the same, real scale.
class PreviewAtDpi : public ::testing::TestWithParam<Density> {
 protected:
  LogPixelsScope logPixels_{GetParam().dpi};
};

TEST_P(PreviewAtDpi, BoxFillsTheHostAreaExactly) {
  if (RanInAProcessAtDensity(GetParam().dpi)) return;
  HostWindow host(RECT{100, 100, 500, 400}, SIZE{152, 112});
  SaverProcess run("/p " + Decimal(host.area()));
  ASSERT_TRUE(run.Started());
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = GetWindow(host.area(), GW_CHILD)) != nullptr; }, 3000ms))
      << "nothing was embedded";
  RECT r{}, area{};
  GetWindowRect(box, &r);
  GetClientRect(host.area(), &area);
  MapWindowPoints(host.area(), nullptr, reinterpret_cast<POINT*>(&area), 2);
  std::printf("%s preview: box %ld,%ld %ldx%ld, area %ld,%ld %ldx%ld\n", GetParam().name, r.left,
              r.top, r.right - r.left, r.bottom - r.top, area.left, area.top,
              area.right - area.left, area.bottom - area.top);
  EXPECT_TRUE(EqualRect(&r, &area));
}

INSTANTIATE_TEST_SUITE_P(Densities, PreviewAtDpi, ::testing::ValuesIn(kDensities),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
