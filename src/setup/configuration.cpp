#include "setup/configuration.h"

#include <utility>

#include "setup/dialog_place.h"

namespace zimro {
namespace {

using forms::FontStyle;

constexpr forms::OleColor kBlue = 0x00FF0000;
constexpr forms::OleColor kWhite = 0x00FFFFFF;

// The headline's face ships with few systems, and it is a narrow one: the
// line fills its label at 24 pt. The stand-in is a face that Windows and
// Wine both bring, bold so that it still reads as a headline, and only as
// large as lets the line fit on one line of the label.
constexpr FontStyle kHeadlineStandIn{.face = "Tahoma", .points = 15, .bold = true};
constexpr FontStyle kHeadlineFont{
    .face = "InkaBod", .points = 24, .bold = false, .standIn = &kHeadlineStandIn};
constexpr FontStyle kInfoFont{.face = "MS Sans Serif", .points = 9.75f, .bold = false};
// The information lines read as one centred block, as their places lay them
// out: their text keeps the middle of the form also where a face fills its
// label less than the layout's did.
constexpr forms::LabelAlignment kCentred = forms::LabelAlignment::Centre;

}  // namespace

Configuration::Configuration()
    : Form({.caption = "Zimro Screensaver Setup",
            .clientWidth = 3645,
            .clientHeight = 2805,
            .border = forms::BorderStyle::FixedSingle,
            .controlBox = true,
            .showInTaskbar = true,
            .icon = true,
            .centred = true}),
      // The only control that takes the focus comes first in the tab order.
      CmdOK(*this, {.left = 1200, .top = 2160, .width = 1200, .height = 432, .caption = "&OK"}),
      Label1(*this, {.left = 480, .top = 0, .width = 2895, .height = 495,
                     .caption = "No set-up needed.", .font = kHeadlineFont, .foreColor = kBlue},
             // The label starts at the caption; its text keeps off it, in
             // the middle of the band above the separator.
             /*autoSize=*/false, forms::LabelAlignment::LeftMiddle),
      lblInfo1(*this, {.left = 120, .top = 600, .width = 3375, .height = 375,
                       .caption = "To find out how to get a personalised", .font = kInfoFont},
               /*autoSize=*/false, kCentred),
      lblInfo2(*this, {.left = 240, .top = 840, .width = 3135, .height = 375,
                       .caption = "version of this screensaver e-mail", .font = kInfoFont},
               /*autoSize=*/false, kCentred),
      lblInfo3(*this, {.left = 720, .top = 1200, .width = 2175, .height = 255,
                       .caption = "info@vandrel.example", .font = kInfoFont, .foreColor = kBlue},
               /*autoSize=*/false, kCentred),
      lblInfo4(*this, {.left = 600, .top = 1560, .width = 2535, .height = 255,
                       .caption = "with the subject line \"SS info\"", .font = kInfoFont},
               /*autoSize=*/false, kCentred) {
  // Each pair, a dark line with a white one 15 twips below, is one etched
  // separator: under the headline, and above the button.
  AddLine({.x1 = 135, .y1 = 540, .x2 = 3510, .y2 = 540});
  AddLine({.x1 = 120, .y1 = 555, .x2 = 3525, .y2 = 555, .color = kWhite});
  AddLine({.x1 = 120, .y1 = 1965, .x2 = 3495, .y2 = 1965});
  AddLine({.x1 = 105, .y1 = 1980, .x2 = 3510, .y2 = 1980, .color = kWhite});
  CmdOK.onClick = [this] { CmdOK_Click(); };
}

void Configuration::SetHost(HWND host) {
  if (!host || !IsWindow(host)) return;
  // A dialog belongs to a top-level window, as the system makes it for a
  // child; the desktop is nobody's to disable.
  HWND root = GetAncestor(host, GA_ROOT);
  if (!root || root == GetDesktopWindow()) return;
  host_ = root;
  SetOwner(root);
}

void Configuration::Form_Load() {
  RECT over{}, own{};
  // A host gone since the start leaves the dialog where Load put it.
  if (!host_ || !GetWindowRect(host_, &over) || !GetWindowRect(hwnd(), &own)) {
    host_ = nullptr;
    return;
  }
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoA(MonitorFromWindow(host_, MONITOR_DEFAULTTOPRIMARY), &monitor))
    work = monitor.rcWork;
  const PixelRect at =
      CentreOverInside({over.left, over.top, over.right, over.bottom}, own.right - own.left,
                       own.bottom - own.top, {work.left, work.top, work.right, work.bottom});
  Move(forms::ToTwipsX(at.left), forms::ToTwipsY(at.top));
  // One already disabled is another dialog's to enable again.
  if (IsWindowEnabled(host_)) {
    EnableWindow(host_, FALSE);
    hostDisabled_ = true;
  }
}

// Every way out passes here, also a window destroyed from outside; the host
// gets its input back before the dialog goes, so that it takes the
// activation back.
void Configuration::Form_Unload() {
  if (std::exchange(hostDisabled_, false) && IsWindow(host_)) EnableWindow(host_, TRUE);
}

void Configuration::CmdOK_Click() { Unload(); }

}  // namespace zimro
