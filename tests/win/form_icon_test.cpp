// A form shows the program's icon, in both sizes, exactly when its layout
// asks for one; a form without one carries none, not even its class's. The
// classes differ by icon and by a DC of their own, so the first form made of
// either kind decides nothing for the other.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "forms/form.h"

namespace {

class IconProbe : public forms::Form {
 public:
  IconProbe(bool icon, bool ownDc)
      : Form(forms::FormLayout{.caption = "Icon Probe",
                               .clientWidth = 1500,
                               .clientHeight = 1000,
                               .border = forms::BorderStyle::FixedSingle,
                               .icon = icon,
                               .ownDc = ownDc}) {}
};

// What the system shows for the window: its own icon, else its class's.
HICON ShownIcon(HWND window, WPARAM size) {
  if (auto own = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, size, 0))) return own;
  return reinterpret_cast<HICON>(
      GetClassLongPtrA(window, size == ICON_BIG ? GCLP_HICON : GCLP_HICONSM));
}

struct IconCase {
  const char* name;
  bool ownDc;
  bool iconFirst;  // the form with the icon is made before the one without
};

class FormIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(FormIcon, OnlyTheFormThatAsksForTheIconCarriesIt) {
  const IconCase& c = GetParam();
  IconProbe with(true, c.ownDc), without(false, c.ownDc);
  if (c.iconFirst) {
    EXPECT_TRUE(with.Load());
  }
  EXPECT_TRUE(without.Load());
  EXPECT_TRUE(with.Load());
  ASSERT_TRUE(with.IsLoaded() && without.IsLoaded());

  for (WPARAM size : {ICON_BIG, ICON_SMALL}) {
    SCOPED_TRACE(size == ICON_BIG ? "big" : "small");
    EXPECT_NE(ShownIcon(with.hwnd(), size), nullptr);
    EXPECT_EQ(ShownIcon(without.hwnd(), size), nullptr);
  }
  // The caption's icon is loaded at its own size, not shrunk from the big one.
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(ShownIcon(with.hwnd(), ICON_SMALL), &info));
  BITMAP mask{};
  GetObjectA(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, GetSystemMetrics(SM_CXSMICON));
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);

  with.Unload();
  without.Unload();
}

INSTANTIATE_TEST_SUITE_P(Forms, FormIcon,
                         ::testing::Values(IconCase{"WithIconFirst", false, true},
                                           IconCase{"WithoutIconFirst", false, false},
                                           IconCase{"OwnDcWithIconFirst", true, true},
                                           IconCase{"OwnDcWithoutIconFirst", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
