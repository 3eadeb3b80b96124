// A picture drawn on its form's surface: after every move it shows whole at
// its new place and nothing of it is left at the old, for steps within its
// trail's margin and for jumps past it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "forms/app.h"
#include "forms/form.h"
#include "forms/sprite.h"

namespace {

class SpriteForm : public forms::Form {
 public:
  SpriteForm()
      : Form(forms::FormLayout{.caption = "Sprite Probe",
                               .clientWidth = 3000,
                               .clientHeight = 2000,
                               .left = 600,
                               .top = 600,
                               .border = forms::BorderStyle::FixedSingle}),
        picture(*this, {.left = 900, .top = 600, .width = 900, .height = 600,
                        .backColor = 0x000000FF},
                {}) {}
  forms::Sprite picture;
};

struct MoveCase {
  const char* name;
  int dx, dy;  // pixels
};

class SpriteMove : public ::testing::TestWithParam<MoveCase> {
 protected:
  void TearDown() override { EXPECT_EQ(forms::App::LoadedForms(), 0) << "a form was kept"; }
};

TEST_P(SpriteMove, ShowsWholeAtItsNewPlaceAndNothingAtItsOld) {
  const MoveCase& c = GetParam();
  SpriteForm form;
  EXPECT_TRUE(form.Show());
  form.SetTopmost();
  RedrawWindow(form.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // One small step first, so that the trail image exists with a margin.
  form.picture.Move(form.picture.Left() + forms::ToTwipsX(2), form.picture.Top());
  const RECT old = form.picture.PixelBounds();
  form.picture.Move(form.picture.Left() + forms::ToTwipsX(c.dx),
                    form.picture.Top() + forms::ToTwipsY(c.dy));
  const RECT now = form.picture.PixelBounds();
  // The corner of the old place farthest from the new one.
  const POINT corner{c.dx >= 0 ? old.left : old.right - 1, c.dy >= 0 ? old.top : old.bottom - 1};
  ASSERT_FALSE(PtInRect(&now, corner));
  GdiFlush();
  HDC dc = GetDC(form.hwnd());
  const COLORREF red = RGB(255, 0, 0);
  const COLORREF formColour = forms::ToColorRef(form.layout().backColor);
  EXPECT_EQ(GetPixel(dc, now.left + 1, now.top + 1), red) << "the top left corner is missing";
  EXPECT_EQ(GetPixel(dc, now.right - 2, now.bottom - 2), red) << "the bottom right is missing";
  EXPECT_EQ(GetPixel(dc, now.right + 1, now.top + 1), formColour) << "drawn past its place";
  EXPECT_EQ(GetPixel(dc, corner.x, corner.y), formColour) << "its old place not wiped";
  ReleaseDC(form.hwnd(), dc);
  form.Unload();
}

const MoveCase kMoves[] = {
    {"StepRight_2", 2, 0},
    {"StepUpLeft_5", -5, -5},
    {"StepDown_AtMargin_16", 0, 16},
    {"JumpRight_PastMargin_60", 60, 0},
    {"JumpDownLeft_PastMargin_40", -40, 30},
};
INSTANTIATE_TEST_SUITE_P(Moves, SpriteMove, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
