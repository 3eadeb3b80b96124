#include "saver/cover_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace zimro {
namespace {

constexpr PixelRect kMonitor{0, 0, 1024, 768};

bool Same(const PixelRect& a, const PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct ChangeCase {
  const char* name;
  PlacementChange change;
  bool forced;  // the kept change moves and sizes to the monitor
  ZOrder z;
};

class CoveringPlacementCase : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(CoveringPlacementCase, LeavesNothingThatUncoversTheMonitor) {
  const ChangeCase& c = GetParam();
  const PlacementChange kept = CoveringPlacement(c.change, kMonitor);
  EXPECT_FALSE(kept.hide);
  EXPECT_EQ(kept.moves, c.forced || c.change.moves);
  EXPECT_EQ(kept.sizes, c.forced || c.change.sizes);
  EXPECT_TRUE(Same(kept.rect, c.forced ? kMonitor : c.change.rect));
  EXPECT_EQ(kept.z, c.z);
}

const ChangeCase kChanges[] = {
    {"Hide", {.hide = true}, false, ZOrder::Unchanged},
    {"OffTheScreen", {.moves = true, .rect = {5000, 5000, 6024, 5768}}, true, ZOrder::Unchanged},
    {"DesignSize",
     {.moves = true, .sizes = true, .rect = {172, 276, 395, 474}},
     true,
     ZOrder::Unchanged},
    {"SmallerInPlace", {.sizes = true, .rect = {0, 0, 10, 10}}, true, ZOrder::Unchanged},
    {"ToTheMonitorItself",
     {.moves = true, .sizes = true, .rect = kMonitor},
     false,
     ZOrder::Unchanged},
    {"MoveToItsOwnPlace", {.moves = true, .rect = {0, 0, 1024, 768}}, false, ZOrder::Unchanged},
    {"ToTheBottom", {.z = ZOrder::Bottom}, false, ZOrder::Topmost},
    {"OutOfTheTopmostBand", {.z = ZOrder::NotTopmost}, false, ZOrder::Topmost},
    {"BelowAWindowOutOfTheBand", {.z = ZOrder::AfterOther}, false, ZOrder::Topmost},
    {"BelowATopmostWindow", {.z = ZOrder::AfterTopmost}, false, ZOrder::AfterTopmost},
    {"ToTheTopOfItsBand", {.z = ZOrder::Top}, false, ZOrder::Top},
};
INSTANTIATE_TEST_SUITE_P(Changes, CoveringPlacementCase, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoverRules, CoveringPlacementOnAnotherMonitorUsesThatMonitor) {
  const PixelRect second{1024, 0, 1824, 600};
  const PlacementChange kept =
      CoveringPlacement({.moves = true, .sizes = true, .rect = {0, 0, 1024, 768}}, second);
  EXPECT_TRUE(Same(kept.rect, second));
}

struct LookCase {
  const char* name;
  CoverLook look;
  bool promptUp;
  CoverRepair repair;
};

class RepairCoverCase : public ::testing::TestWithParam<LookCase> {};

TEST_P(RepairCoverCase, PutsBackExactlyWhatWasChanged) {
  const LookCase& c = GetParam();
  const CoverRepair r = RepairCover(c.look, kMonitor, c.promptUp);
  EXPECT_EQ(r.reparent, c.repair.reparent);
  EXPECT_EQ(r.restore, c.repair.restore);
  EXPECT_EQ(r.show, c.repair.show);
  EXPECT_EQ(r.place, c.repair.place);
  EXPECT_EQ(r.raise, c.repair.raise);
  EXPECT_EQ(r.dropRegion, c.repair.dropRegion);
  EXPECT_EQ(r.enable, c.repair.enable);
  EXPECT_EQ(r.disable, c.repair.disable);
  EXPECT_EQ(r.restate, c.repair.restate);
}

constexpr CoverLook kIntact{.rect = kMonitor};

CoverLook With(CoverLook look, void (*change)(CoverLook&)) {
  change(look);
  return look;
}

const LookCase kLooks[] = {
    {"Intact", kIntact, false, {}},
    // With the prompt up a window manager may have lowered it unseen: its
    // states are asked for again, unless a place or a raise asks for them.
    {"IntactWhileThePromptIsUp", With(kIntact, [](CoverLook& l) { l.enabled = false; }), true,
     {.restate = true}},
    {"MovedWhileThePromptIsUp",
     With(kIntact, [](CoverLook& l) { l.enabled = false; l.rect = {0, 0, 1014, 740}; }), true,
     {.place = true}},
    {"OutOfTheTopmostBandWhileThePromptIsUp",
     With(kIntact, [](CoverLook& l) { l.enabled = false; l.topmost = false; }), true,
     {.raise = true}},
    {"Hidden", With(kIntact, [](CoverLook& l) { l.visible = false; }), false,
     {.show = true, .raise = true}},
    {"Minimised",
     With(kIntact, [](CoverLook& l) { l.minimized = true; l.rect = {0, 738, 160, 768}; }), false,
     {.restore = true, .place = true}},
    {"DesignSize", With(kIntact, [](CoverLook& l) { l.rect = {172, 276, 395, 474}; }), false,
     {.place = true}},
    {"OffTheScreen", With(kIntact, [](CoverLook& l) { l.rect = {-1024, 0, 0, 768}; }), false,
     {.place = true}},
    {"OutOfTheTopmostBand", With(kIntact, [](CoverLook& l) { l.topmost = false; }), false,
     {.raise = true}},
    {"TinyRegion", With(kIntact, [](CoverLook& l) { l.region = true; }), false,
     {.dropRegion = true}},
    {"DisabledWithNoPrompt", With(kIntact, [](CoverLook& l) { l.enabled = false; }), false,
     {.enable = true}},
    {"EnabledUnderThePrompt", kIntact, true, {.disable = true, .restate = true}},
    {"PutIntoAnotherWindow",
     With(kIntact, [](CoverLook& l) { l.topLevel = false; l.rect = {40, 40, 1064, 808}; }), false,
     {.reparent = true, .place = true}},
};
INSTANTIATE_TEST_SUITE_P(Looks, RepairCoverCase, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zimro
