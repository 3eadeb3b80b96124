// A window a manager moved as it was shown: put back where the program
// asked, once, and only in the moment after the show.
#include "forms/place_back.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using forms::PlaceBack;
using forms::ScreenPoint;

enum class Step { Shown, MovedByProgram, MovedByOther, Stop };

struct Event {
  Step step;
  ScreenPoint at;
  std::uint32_t tick = 0;
  std::optional<ScreenPoint> back = std::nullopt;  // expected of MovedByOther
};

struct PlaceBackCase {
  const char* name;
  std::vector<Event> events;
};

void PrintTo(const PlaceBackCase& c, std::ostream* os) { *os << c.name; }

constexpr ScreenPoint kAsked{341, 305};
constexpr std::uint32_t kShownAt = 1000;

class PlaceBackRule : public ::testing::TestWithParam<PlaceBackCase> {};

TEST_P(PlaceBackRule, PutsBackOnceRightAfterTheShow) {
  PlaceBack place;
  int n = 0;
  for (const Event& e : GetParam().events) {
    ++n;
    switch (e.step) {
      case Step::Shown: place.Shown(e.at, e.tick); break;
      case Step::MovedByProgram: place.MovedByProgram(e.at); break;
      case Step::Stop: place.Stop(); break;
      case Step::MovedByOther: {
        const std::optional<ScreenPoint> back = place.MovedByOther(e.at, e.tick);
        ASSERT_EQ(back.has_value(), e.back.has_value()) << "event " << n;
        if (back) {
          EXPECT_EQ(back->x, e.back->x) << "event " << n;
          EXPECT_EQ(back->y, e.back->y) << "event " << n;
        }
        break;
      }
    }
  }
}

const PlaceBackCase kCases[] = {
    {"LowerByTheManager",
     {{Step::Shown, kAsked, kShownAt}, {Step::MovedByOther, {341, 324}, kShownAt + 5, kAsked}}},
    {"ElsewhereByTheManager",
     {{Step::Shown, kAsked, kShownAt}, {Step::MovedByOther, {-2, 379}, kShownAt + 5, kAsked}}},
    {"OnceOnly_TheManagerInsists",
     {{Step::Shown, kAsked, kShownAt},
      {Step::MovedByOther, {343, 325}, kShownAt + 5, kAsked},
      {Step::MovedByOther, {343, 325}, kShownAt + 40}}},
    {"NoticeOfTheAskedPlaceIsNoMove",
     {{Step::Shown, kAsked, kShownAt},
      {Step::MovedByOther, kAsked, kShownAt + 5},
      {Step::MovedByOther, {341, 314}, kShownAt + 20, kAsked}}},
    {"LastMomentOfTheWatch",
     {{Step::Shown, kAsked, kShownAt},
      {Step::MovedByOther, {341, 314}, kShownAt + PlaceBack::kWatchMs, kAsked}}},
    {"AfterTheWatch_TheUsersMove",
     {{Step::Shown, kAsked, kShownAt},
      {Step::MovedByOther, {100, 100}, kShownAt + PlaceBack::kWatchMs + 1},
      {Step::MovedByOther, {120, 100}, kShownAt + PlaceBack::kWatchMs + 2}}},
    {"TickCountWrapsMeanwhile",
     {{Step::Shown, kAsked, 0xFFFFFF00u}, {Step::MovedByOther, {341, 324}, 0x100u, kAsked}}},
    {"NeverShown", {{Step::MovedByOther, {341, 324}, kShownAt}}},
    {"Stopped",
     {{Step::Shown, kAsked, kShownAt}, {Step::Stop, {}}, {Step::MovedByOther, {341, 324}, kShownAt + 5}}},
    {"TheProgramsOwnMoveIsTheAskedPlace",
     {{Step::Shown, kAsked, kShownAt},
      {Step::MovedByProgram, {300, 280}},
      {Step::MovedByOther, kAsked, kShownAt + 5, ScreenPoint{300, 280}}}},
    {"ShownAgainWatchesAgain",
     {{Step::Shown, kAsked, kShownAt},
      {Step::MovedByOther, {341, 324}, kShownAt + 5, kAsked},
      {Step::Shown, kAsked, kShownAt + 9000},
      {Step::MovedByOther, {341, 324}, kShownAt + 9005, kAsked}}},
    {"MonitorLeftOfThePrimary",
     {{Step::Shown, {-700, -20}, kShownAt},
      {Step::MovedByOther, {-698, 0}, kShownAt + 5, ScreenPoint{-700, -20}}}},
};
INSTANTIATE_TEST_SUITE_P(Cases, PlaceBackRule, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
