// The real Zimro.scr with "/c": the setup dialog, how it ends, and that it
// leaves the settings alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "driver.h"
#include "forms/registry_key.h"
#include "host_window.h"

namespace e2e {
namespace {

constexpr char kTitle[] = "Zimro Screensaver Setup";
constexpr char kDesktop[] = "Control Panel\\Desktop";
// Every test starts and ends by deleting this key of the current user, so nothing stored under it
// on the test machine outlives a run.
constexpr char kSettings[] = "Software\\Vandrel\\Zimro Screen Saver";

// Every value of a key, by name, as type and bytes.
using Values = std::map<std::string, std::pair<DWORD, std::string>>;

// A key that cannot be opened gives an empty map, the same as a key without values. Otherwise the
// values are read by rising index until the call reports anything but success, which is how the
// end of the list shows.
Values ReadValues(const char* key) {
  Values values;
  auto [k, rc] = forms::OpenKey(HKEY_CURRENT_USER, key, KEY_QUERY_VALUE);
  if (rc != ERROR_SUCCESS) return values;
  for (DWORD i = 0;; ++i) {
    char name[512];
    BYTE data[4096];
    // Set anew for each value: the call takes the buffer sizes in these two and puts the actual
    // lengths back, so a short value would leave too little room for the next one.
    DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
    if (RegEnumValueA(k.get(), i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
      break;
    // Built with the length, not as a C string, so zero bytes inside binary data and at the end of
    // strings count in the comparison.
    values[name] = {type, std::string(reinterpret_cast<char*>(data), dataSize)};
  }
  return values;
}

// A twip is 1/1440 inch. At 96 dpi 3645 twips become 243 pixels, and a fraction goes to the
// nearest pixel: 432 twips are 28.8, so 29.
int TwipsToPixelsX(float twips) {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  return static_cast<int>(std::lround(twips * static_cast<float>(dpi) / 1440.0f));
}
int TwipsToPixelsY(float twips) {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return static_cast<int>(std::lround(twips * static_cast<float>(dpi) / 1440.0f));
}

struct Child {
  HWND window;
  std::string className;
  std::string text;
  RECT client;  // in the dialog's client area
};

// Called by EnumChildWindows for one window at a time; `param` carries the caller's vector, and
// returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectChild(HWND window, LPARAM param) {
  auto* children = reinterpret_cast<std::vector<Child>*>(param);
  Child child{window};
  char buffer[256] = {};
  GetClassNameA(window, buffer, sizeof buffer);
  child.className = buffer;
  GetWindowTextA(window, buffer, sizeof buffer);
  child.text = buffer;
  GetWindowRect(window, &child.client);
  // A RECT is laid out as two POINTs, so a count of 2 converts both corners from screen
  // coordinates to the parent's client area.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&child.client), 2);
  children->push_back(child);
  return TRUE;
}

// In creation order, which is also the tab order.
std::vector<Child> Children(HWND dialog) {
  std::vector<Child> children;
  EnumChildWindows(dialog, &CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

// Plants a known password and takes a copy of both registry keys before the saver runs, so that a
// test can compare them once it has ended. Tests that don't call ExpectSettingsUnchanged make no
// such comparison.
class SetupRun : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteUserKey(kSettings);
    // A stored password that must come through untouched.
    SetUserString(kSettings, "Password", "QZQZ");
    ParkCursor();
    // Both copies come after the password is written; taken earlier, the settings would differ
    // from their copy without the program having done anything.
    desktopBefore_ = ReadValues(kDesktop);
    settingsBefore_ = ReadValues(kSettings);
  }
  void TearDown() override { DeleteUserKey(kSettings); }

  // Returns null when no dialog appears. The checks are EXPECTs because a fatal gtest assertion
  // needs a function returning void, so the caller has to stop on null itself. The process id is
  // compared because the search goes by title alone and could find the dialog of another run.
  HWND StartSetup(SaverProcess& setup) {
    EXPECT_TRUE(setup.Started());
    HWND dialog = WaitForWindow(kTitle);
    EXPECT_NE(dialog, nullptr) << "no setup dialog";
    if (dialog) {
      EXPECT_EQ(WindowProcess(dialog), setup.Id());
    }
    return dialog;
  }

  // Keys go to the foreground window; the dialog is the only one shown.
  static bool Foreground(HWND dialog) {
    return WaitFor([&] { return GetForegroundWindow() == dialog; }, 3000ms);
  }

  // Whole maps are compared, so a value that was added, removed, retyped or rewritten fails. A
  // deleted settings key fails too: it reads as empty, while the copy holds at least the password.
  void ExpectSettingsUnchanged() {
    EXPECT_EQ(ReadValues(kSettings), settingsBefore_) << "the settings key changed";
    EXPECT_EQ(ReadValues(kDesktop), desktopBefore_) << "Control Panel\\Desktop changed";
  }

  Values desktopBefore_;
  Values settingsBefore_;
};

struct SwitchRow {
  const char* name;
  const char* args;
};

class SetupSwitch : public SetupRun, public ::testing::WithParamInterface<SwitchRow> {};

// Whatever follows the switch is ignored; no argument at all is how the
// shell's "Configure" starts a saver.
TEST_P(SetupSwitch, ShowsTheDialogCentredWithItsTextsAndTheFocusOnOk) {
  // A handle here must name no window, or the dialog would be owned by it.
  if (const char* colon = std::strchr(GetParam().args, ':')) {
    // The digits after the colon are read as a decimal handle, such as 1234 from "/c:1234". Should
    // a window happen to have that handle, the case stops here, before the program starts. Rows
    // without a colon have nothing to check.
    ASSERT_FALSE(IsWindow(reinterpret_cast<HWND>(std::strtoul(colon + 1, nullptr, 10))));
  }
  SaverProcess setup(GetParam().args);
  HWND dialog = StartSetup(setup);
  ASSERT_NE(dialog, nullptr);

  RECT outer{}, client{};
  GetWindowRect(dialog, &outer);
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, TwipsToPixelsX(3645));
  EXPECT_EQ(client.bottom, TwipsToPixelsY(2805));
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  // The sum of two opposite edges is twice the centre, which avoids halving odd numbers. A
  // difference of 2 in the sums allows the centre to be off by one pixel, as rounding may leave
  // it.
  EXPECT_LE(std::abs((outer.left + outer.right) - screenW), 2) << "not centred across";
  EXPECT_LE(std::abs((outer.top + outer.bottom) - screenH), 2) << "not centred down";

  const LONG style = GetWindowLongA(dialog, GWL_STYLE);
  const LONG ex = GetWindowLongA(dialog, GWL_EXSTYLE);
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so it is compared as a whole: a
  // plain truth test would pass with just one of them set.
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU) << "no close button";
  EXPECT_FALSE(style & WS_THICKFRAME) << "must not be resizable";
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(ex & WS_EX_APPWINDOW) << "must be listed in the taskbar";
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);

  struct Expected {
    const char* className;
    const char* text;
    float left, top, width, height;  // twips
  };
  // The order matters: row i is compared with child i. Other tests rely on the same order when
  // they take child 0 as OK, 1 as the headline, 2 as plain text and 4 as the address.
  const Expected expected[] = {
      {"Button", "&OK", 1200, 2160, 1200, 432},
      {"Static", "No set-up needed.", 480, 0, 2895, 495},
      {"Static", "To find out how to get a personalised", 120, 600, 3375, 375},
      {"Static", "version of this screensaver e-mail", 240, 840, 3135, 375},
      {"Static", "info@vandrel.example", 720, 1200, 2175, 255},
      {"Static", "with the subject line \"SS info\"", 600, 1560, 2535, 255},
  };
  const std::vector<Child> children = Children(dialog);
  // Fatal, since the loop below uses the child's index to read `expected`.
  ASSERT_EQ(children.size(), std::size(expected));
  for (size_t i = 0; i < children.size(); ++i) {
    const Child& c = children[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.text);
    EXPECT_STRCASEEQ(c.className.c_str(), e.className);
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ(c.client.left, TwipsToPixelsX(e.left));
    EXPECT_EQ(c.client.top, TwipsToPixelsY(e.top));
    EXPECT_EQ(c.client.right - c.client.left, TwipsToPixelsX(e.width));
    EXPECT_EQ(c.client.bottom - c.client.top, TwipsToPixelsY(e.height));
  }

  // The size must be filled in or the call fails. The focus is asked for by thread because
  // GetFocus answers for the calling thread, and the dialog belongs to another process.
  GUITHREADINFO gui{sizeof gui};
  ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gui));
  EXPECT_EQ(gui.hwndFocus, children[0].window) << "OK must hold the focus";
  // The high word of the answer is DC_HASDEFID when a dialog names a default button. Enter
  // therefore has to work through the focus on OK, which the check above makes sure of.
  EXPECT_NE(HIWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)), DC_HASDEFID)
      << "OK must not be the default button";

  SendMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(setup.WaitExit(5000ms), 0u);
}

INSTANTIATE_TEST_SUITE_P(Switches, SetupSwitch,
                         ::testing::Values(SwitchRow{"LowerCase", "/c"},
                                           SwitchRow{"WithHostHandle", "/c:1234"},
                                           SwitchRow{"WithHandleOfNoWindow", "/c:12345"},
                                           SwitchRow{"UpperCase", "/C"},
                                           SwitchRow{"NoArgument", ""},
                                           SwitchRow{"BlanksOnly", "   "}),
                         [](const ::testing::TestParamInfo<SwitchRow>& info) {
                           return std::string(info.param.name);
                         });

// The host's settings window that "/c" names, written as the host writes it.
struct OwnerRow {
  const char* name;
  const char* separator;  // between the switch and the handle
  bool closeBox;          // closed from its title bar rather than by OK
};

class SetupOwner : public SetupRun, public ::testing::WithParamInterface<OwnerRow> {};

TEST_P(SetupOwner, IsOwnedByTheHostCentredOverItAndKeepsItFromInputWhileUp) {
  HostWindow host(RECT{60, 40, 700, 520});
  ASSERT_NE(host.hwnd(), nullptr);
  ASSERT_TRUE(IsWindowEnabled(host.hwnd()));
  // Window handles have 32 significant bits even in a 64-bit process, so the cut loses nothing and
  // the number fits the decimal form on the command line.
  const auto handle = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(host.hwnd()));
  SaverProcess setup(std::string("/c") + GetParam().separator + std::to_string(handle));
  HWND dialog = StartSetup(setup);
  ASSERT_NE(dialog, nullptr);

  EXPECT_EQ(GetWindow(dialog, GW_OWNER), host.hwnd());
  // Polled, because the other process disables the host in its own time and the dialog may be
  // found before that.
  EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(host.hwnd()); }, 3000ms))
      << "the host still takes input while the dialog is up";
  RECT outer{}, over{};
  GetWindowRect(dialog, &outer);
  GetWindowRect(host.hwnd(), &over);
  EXPECT_LE(std::abs((outer.left + outer.right) - (over.left + over.right)), 2)
      << "not centred across the host";
  EXPECT_LE(std::abs((outer.top + outer.bottom) - (over.top + over.bottom)), 2)
      << "not centred down the host";

  ASSERT_TRUE(Foreground(dialog));
  if (GetParam().closeBox) {
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    PressKey(VK_RETURN);  // on the focused OK
  }
  EXPECT_EQ(setup.WaitExit(5000ms), 0u);
  // Looked at after the exit, when the program can no longer enable the host: a window left
  // disabled would stay so.
  EXPECT_TRUE(IsWindowEnabled(host.hwnd())) << "the host was left disabled";
}

INSTANTIATE_TEST_SUITE_P(Handles, SetupOwner,
                         ::testing::Values(OwnerRow{"ColonThenOk", ":", false},
                                           OwnerRow{"BlankThenOk", " ", false},
                                           OwnerRow{"ColonThenCloseBox", ":", true}),
                         [](const ::testing::TestParamInfo<OwnerRow>& info) {
                           return std::string(info.param.name);
                         });

// How many pixels of an area are clearly blue: the blue channel well above
// the other two, which also holds where text smoothing blends the edges.
int BluePixels(const Capture& screen, const RECT& area) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const std::uint32_t p = screen.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Black, grey and white give 0 and pure blue 255. Blue blended half and half with a 0xC0
      // grey is about 96, 96, 223, a difference of 127, and still counts.
      if (b - std::max(r, g) > 100) ++count;
    }
  }
  return count;
}

// Blue text does not count as dark, because its blue channel is above the limit of 0x60.
int DarkPixels(const Capture& screen, const RECT& area) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if ((screen.At(x, y) & 0xFF) < 0x60 && ((screen.At(x, y) >> 16) & 0xFF) < 0x60) ++count;
  return count;
}

TEST_F(SetupRun, DrawsTheHeadlineAndAddressInBlueBetweenEtchedSeparators) {
  SaverProcess setup("/c");
  HWND dialog = StartSetup(setup);
  ASSERT_NE(dialog, nullptr);
  const std::vector<Child> children = Children(dialog);
  ASSERT_EQ(children.size(), 6u);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  // The capture is addressed in screen coordinates, the children in client ones. The rectangle is
  // passed by value, so the stored one stays as it is.
  const auto onScreen = [&](RECT r) {
    OffsetRect(&r, origin.x, origin.y);
    return r;
  };
  // Painting is done when the text is there.
  Capture screen;
  // The result is not needed: `screen` keeps the last capture, and if no blue came within the
  // time, the first check below fails on it.
  WaitFor([&] {
    screen = CaptureScreen();
    return BluePixels(screen, onScreen(children[1].client)) > 0;
  }, 3000ms, 50ms);

  EXPECT_GT(BluePixels(screen, onScreen(children[1].client)), 50) << "headline not blue";
  EXPECT_GT(BluePixels(screen, onScreen(children[4].client)), 20) << "address not blue";
  EXPECT_EQ(BluePixels(screen, onScreen(children[2].client)), 0) << "plain text must not be blue";
  EXPECT_GT(DarkPixels(screen, onScreen(children[2].client)), 20) << "plain text not drawn";

  // Each separator: a line in the window-text colour, a white one below it.
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  // A COLORREF keeps red in its lowest byte, a captured pixel keeps blue there, so the channels
  // are put together again in the capture's order.
  const std::uint32_t dark = (GetRValue(text) << 16) | (GetGValue(text) << 8) | GetBValue(text);
  struct Line {
    float x1, x2, y;
    std::uint32_t colour;
  };
  // At 96 dpi the first pair is a dark line at y 36 from x 9 to 234 and a white one at y 37 from x
  // 8 to 235, both ends included.
  const Line lines[] = {{135, 3510, 540, dark},
                        {120, 3525, 555, 0xFFFFFF},
                        {120, 3495, 1965, dark},
                        {105, 3510, 1980, 0xFFFFFF}};
  for (const Line& line : lines) {
    SCOPED_TRACE(line.y);
    const int y = origin.y + TwipsToPixelsY(line.y);
    const int x1 = origin.x + TwipsToPixelsX(line.x1), x2 = origin.x + TwipsToPixelsX(line.x2);
    int wrong = 0;
    // Mismatches are counted so that a wrong line gives one failure with a number instead of one
    // for every pixel.
    for (int x = x1; x <= x2; ++x) wrong += screen.At(x, y) != line.colour;
    EXPECT_EQ(wrong, 0);
    // The pixel just outside either end must differ, or a line that is too long would pass.
    EXPECT_NE(screen.At(x1 - 1, y), line.colour) << "starts too early";
    EXPECT_NE(screen.At(x2 + 1, y), line.colour) << "ends too late";
  }

  SendMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(setup.WaitExit(5000ms), 0u);
}

TEST_F(SetupRun, EscapeLeavesTheDialogOpen) {
  SaverProcess setup("/c");
  HWND dialog = StartSetup(setup);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(Foreground(dialog));
  PressKey(VK_ESCAPE);
  // An empty result means that the program is still running. An exit with code 0 also fails here,
  // since the optional then holds a value.
  EXPECT_FALSE(setup.WaitExit(1000ms)) << "Escape closed the dialog";
  EXPECT_TRUE(IsWindowVisible(dialog));
  // Still answering the keys that do close it.
  PressKey(VK_RETURN);
  EXPECT_EQ(setup.WaitExit(5000ms), 0u);
  ExpectSettingsUnchanged();
}

struct CloseWay {
  const char* name;
  void (*close)(HWND dialog, HWND ok);
};

// A point of the title bar where the system sees the close button.
std::optional<POINT> CloseBox(HWND dialog) {
  RECT r{};
  GetWindowRect(dialog, &r);
  // Half way down the caption, below the top frame: with a frame of 4 and a caption of 19 pixels
  // that is 13 below the window's top.
  const int y = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  for (int x = r.right - 1; x > r.left; --x) {
    const LRESULT hit = SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y));
    // Coming from the right, the first hit is the right edge of the button; 3 pixels further left
    // the click lands inside it.
    if (hit == HTCLOSE) return POINT{x - 3, y};
  }
  return std::nullopt;
}

// gtest finds this by argument-dependent lookup when it prints a parameter. Without it the row
// would be shown as raw bytes, pointers included.
void PrintTo(const CloseWay& way, std::ostream* os) { *os << way.name; }

class SetupClose : public SetupRun, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(SetupClose, EndsTheProgramWithCodeZeroAndWritesNothing) {
  SaverProcess setup("/c");
  HWND dialog = StartSetup(setup);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(Foreground(dialog)) << "the dialog did not come to the foreground";
  const std::vector<Child> children = Children(dialog);
  ASSERT_FALSE(children.empty());
  // A way may use real input, which is why the foreground is asserted above: otherwise the keys
  // would reach some other window.
  GetParam().close(dialog, children[0].window);
  EXPECT_EQ(setup.WaitExit(5000ms), 0u);
  EXPECT_EQ(FindVisibleWindow(kTitle), nullptr);
  ExpectSettingsUnchanged();
}

// The lambdas capture nothing, as they must to convert to the plain function pointer in CloseWay.
INSTANTIATE_TEST_SUITE_P(
    Ways, SetupClose,
    ::testing::Values(
        CloseWay{"ClickOk",
                 [](HWND, HWND ok) {
                   RECT r{};
                   GetWindowRect(ok, &r);
                   MoveMouseTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                   ClickLeft();
                 }},
        CloseWay{"EnterOnFocusedOk", [](HWND, HWND) { PressKey(VK_RETURN); }},
        CloseWay{"SpaceOnFocusedOk", [](HWND, HWND) { PressKey(VK_SPACE); }},
        CloseWay{"AltO", [](HWND, HWND) { PressKeys({VK_MENU, 'O'}); }},
        CloseWay{"ClickCloseBox",
                 [](HWND dialog, HWND) {
                   const auto at = CloseBox(dialog);
                   // A fatal assertion here leaves just the lambda; the test goes on and then
                   // waits for an exit that no click has caused.
                   ASSERT_TRUE(at) << "no close box in the title bar";
                   MoveMouseTo(at->x, at->y);
                   ClickLeft();
                 }},
        CloseWay{"AltF4", [](HWND, HWND) { PressKeys({VK_MENU, VK_F4}); }},
        CloseWay{"SystemMenuClose",
                 [](HWND dialog, HWND) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        CloseWay{"CloseMessage",
                 [](HWND dialog, HWND) { PostMessageA(dialog, WM_CLOSE, 0, 0); }}),
    [](const ::testing::TestParamInfo<CloseWay>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
