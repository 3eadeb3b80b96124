/*
 * Checks the stepping rule that bounces a picture inside a screen, one tick at a time. BounceStep
 * takes positions and sizes and returns the new position, while it updates steps and direction
 * flags in the state passed to it. Scene carries both from tick to tick for the tests that follow
 * a whole path; the table cases make one call on a given position. The last suite runs 20000 ticks
 * per screen size and checks after each one that steps, flags and position still agree.
 */
#include "saver/bounce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zimro {
namespace {

constexpr float kWidth = 6030;   // (400 + 2) pixels at 15 twips per pixel
constexpr float kHeight = 1815;  // (119 + 2) pixels
constexpr float kScreenWidth = 9600;   // 640 pixels
constexpr float kScreenHeight = 7200;  // 480 pixels

constexpr BounceState kForward{40, 40, true, true};
constexpr BounceState kBack{-40, -40, false, false};

// The picture box and the screen as the tick reads them.
struct Scene {
  BounceGeometry geometry;
  BounceState state;

  // The new state arrives through the reference, the new position only as the return value, so it
  // has to be copied back for the next tick to start from it.
  void Tick() {
    const BouncePosition moved = BounceStep(geometry, state);
    geometry.left = moved.left;
    geometry.top = moved.top;
  }
};

// The start values are multiples of 40, the step length, so the paths stay on a grid of 40 and the
// turning ticks can be worked out by hand.
Scene StartScene(float width = kWidth, float height = kHeight) {
  return {{360, 1080, width, height, kScreenWidth, kScreenHeight}, kForward};
}

void ExpectState(const BounceState& actual, const BounceState& expected) {
  EXPECT_EQ(actual.stepX, expected.stepX);
  EXPECT_EQ(actual.stepY, expected.stepY);
  EXPECT_EQ(actual.movingRight, expected.movingRight);
  EXPECT_EQ(actual.movingDown, expected.movingDown);
}

TEST(BounceStep, FirstTickMovesRightAndDown) {
  Scene scene = StartScene();
  scene.Tick();
  EXPECT_EQ(scene.geometry.left, 400);
  EXPECT_EQ(scene.geometry.top, 1120);
  ExpectState(scene.state, kForward);
}

// After 81 ticks left is 360 + 81 * 40 = 3600, and 3600 + 6030 = 9630 passes 9600, so tick 82
// turns and already moves back to 3560. Downwards, 1080 + 108 * 40 = 5400, and 5400 + 1815 = 7215
// passes 7200, so tick 109 turns.
TEST(BounceStep, ScreenOf640By480TurnsAtTicks82And109) {
  Scene scene = StartScene();
  int turnX = 0, turnY = 0;
  for (int tick = 1; tick <= 120; ++tick) {
    const Scene before = scene;
    scene.Tick();
    // The zero test keeps the first turn only; the flag stays false on the ticks after it.
    if (turnX == 0 && !scene.state.movingRight) {
      turnX = tick;
      EXPECT_EQ(before.geometry.left, 3600);
      EXPECT_EQ(scene.geometry.left, 3560);
      EXPECT_EQ(scene.state.stepX, -40);
    }
    if (turnY == 0 && !scene.state.movingDown) {
      turnY = tick;
      EXPECT_EQ(before.geometry.top, 5400);
      EXPECT_EQ(scene.geometry.top, 5360);
      EXPECT_EQ(scene.state.stepY, -40);
    }
  }
  EXPECT_EQ(turnX, 82);
  EXPECT_EQ(turnY, 109);
}

// One call of BounceStep: geometry and state go in, moved and after are what must come out. The
// name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct TickCase {
  const char* name;
  BounceGeometry geometry;
  BounceState state;
  BouncePosition moved;
  BounceState after;
};

class BounceTickTest : public testing::TestWithParam<TickCase> {};

TEST_P(BounceTickTest, OneTick) {
  const TickCase& c = GetParam();
  BounceState state = c.state;
  const BouncePosition moved = BounceStep(c.geometry, state);
  EXPECT_EQ(moved.left, c.moved.left);
  EXPECT_EQ(moved.top, c.moved.top);
  ExpectState(state, c.after);
}

constexpr BounceState kLeftDown{-40, 40, false, true};
constexpr BounceState kRightUp{40, -40, true, false};

// The edges are tested on the position before the move. 3570 + 6030 = 9600 just fits and goes on
// to 3610; 3571 turns and goes to 3531. On the near side anything below 1 turns, so 1 still moves
// on to -39. Only the edge ahead counts, but the far edge comes first: a picture 10000 wide at 0
// turns left there, then at once right again, and ends at 40; at 40 the second turn is missing and
// it goes to 0.
INSTANTIATE_TEST_SUITE_P(
    Edges, BounceTickTest,
    testing::Values(
        TickCase{"RightEdgeExactlyKeepsGoing",
                 {3570, 1000, kWidth, kHeight, kScreenWidth, kScreenHeight}, kForward,
                 {3610, 1040}, kForward},
        TickCase{"PastRightEdgeTurns",
                 {3571, 1000, kWidth, kHeight, kScreenWidth, kScreenHeight}, kForward,
                 {3531, 1040}, kLeftDown},
        TickCase{"BottomEdgeExactlyKeepsGoing",
                 {1000, 5385, kWidth, kHeight, kScreenWidth, kScreenHeight}, kForward,
                 {1040, 5425}, kForward},
        TickCase{"PastBottomEdgeTurns",
                 {1000, 5386, kWidth, kHeight, kScreenWidth, kScreenHeight}, kForward,
                 {1040, 5346}, kRightUp},
        TickCase{"LeftAtZeroTurns",
                 {0, 1000, kWidth, kHeight, kScreenWidth, kScreenHeight}, kLeftDown,
                 {40, 1040}, kForward},
        TickCase{"LeftJustBelowOneTurns",
                 {0.5f, 1000, kWidth, kHeight, kScreenWidth, kScreenHeight}, kLeftDown,
                 {40.5f, 1040}, kForward},
        TickCase{"LeftAtOneKeepsGoing",
                 {1, 1000, kWidth, kHeight, kScreenWidth, kScreenHeight}, kLeftDown,
                 {-39, 1040}, kLeftDown},
        TickCase{"LeftPastZeroTurns",
                 {-39, 1000, kWidth, kHeight, kScreenWidth, kScreenHeight}, kLeftDown,
                 {1, 1040}, kForward},
        TickCase{"TopAtZeroTurns",
                 {1000, 0, kWidth, kHeight, kScreenWidth, kScreenHeight}, kRightUp,
                 {1040, 40}, kForward},
        TickCase{"BottomRightCornerTurnsBoth",
                 {3571, 5386, kWidth, kHeight, kScreenWidth, kScreenHeight}, kForward,
                 {3531, 5346}, kBack},
        TickCase{"TopLeftCornerTurnsBoth",
                 {0, 0, kWidth, kHeight, kScreenWidth, kScreenHeight}, kBack,
                 {40, 40}, kForward},
        TickCase{"MovingLeftMakesNoRightCheck",
                 {9000, 1000, kWidth, kHeight, kScreenWidth, kScreenHeight}, kLeftDown,
                 {8960, 1040}, kLeftDown},
        TickCase{"MovingRightMakesNoLeftCheck",
                 {0.5f, 1000, kWidth, kHeight, kScreenWidth, kScreenHeight}, kForward,
                 {40.5f, 1040}, kForward},
        TickCase{"WiderThanScreenAtZeroTurnsTwice",
                 {0, 1000, 10000, kHeight, kScreenWidth, kScreenHeight}, kForward,
                 {40, 1040}, kForward},
        TickCase{"WiderThanScreenAt40TurnsOnce",
                 {40, 1000, 10000, kHeight, kScreenWidth, kScreenHeight}, kForward,
                 {0, 1040}, kLeftDown},
        // 16777216 + 1 is not a single; brought to single precision the sum
        // equals the screen width, so the picture does not turn yet.
        TickCase{"SumBroughtToSingle",
                 {16777216, 1000, 1, kHeight, 16777216, kScreenHeight}, kForward,
                 {16777256, 1040}, kForward}),
    [](const testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

// 3040 + 6030 = 9070 fits the old width of 9600 but not 8000, so the second tick turns only if it
// reads the new width.
TEST(BounceStep, ScreenSizeChangeTakesEffectOnNextTick) {
  Scene scene{{3000, 1000, kWidth, kHeight, kScreenWidth, kScreenHeight}, kForward};
  scene.Tick();
  EXPECT_TRUE(scene.state.movingRight);
  scene.geometry.screenWidth = 8000;
  scene.Tick();
  EXPECT_FALSE(scene.state.movingRight);
  EXPECT_EQ(scene.geometry.left, 3000);
}

// Left needs 360 / 40 = 9 ticks to reach 0 and top 1080 / 40 = 27. The 18 ticks left has over are
// an even number, so both stand at 0 when the second loop starts and swing in step from there.
TEST(BounceStep, PictureLargerThanScreenSettlesBetween0And40) {
  Scene scene = StartScene(10000, 8000);
  // Both axes travel back from the start, reaching 0 after 9 and 27 ticks,
  // then turn on every tick.
  for (int tick = 1; tick <= 27; ++tick) scene.Tick();
  EXPECT_EQ(scene.geometry.left, 0);
  EXPECT_EQ(scene.geometry.top, 0);
  for (int tick = 1; tick <= 100; ++tick) {
    scene.Tick();
    const float expected = tick % 2 == 1 ? 40.0f : 0.0f;
    ASSERT_EQ(scene.geometry.left, expected) << "tick " << tick;
    ASSERT_EQ(scene.geometry.top, expected) << "tick " << tick;
  }
}

struct ScreenCase {
  const char* name;
  float screenWidth, screenHeight, width, height;
};

class BounceInvariantTest : public testing::TestWithParam<ScreenCase> {};

TEST_P(BounceInvariantTest, StaysNearScreenWithStepsAndFlagsInStep) {
  const ScreenCase& c = GetParam();
  Scene scene{{360, 1080, c.width, c.height, c.screenWidth, c.screenHeight}, kForward};
  // The start may lie farther out than a bounce would carry the picture.
  const float maxLeft = std::max(360.0f, c.screenWidth - c.width) + 40;
  // A picture that still just fits moves one more step before it turns, hence the 40 on top of the
  // last fitting position.
  const float maxTop = std::max(1080.0f, c.screenHeight - c.height) + 40;
  for (int tick = 1; tick <= 20000; ++tick) {
    const Scene before = scene;
    scene.Tick();
    const BounceState& s = scene.state;
    // A turn must change step and flag together; if they parted, the picture would move one way
    // while the other edge was tested.
    ASSERT_EQ(s.stepX, s.movingRight ? 40 : -40) << "tick " << tick;
    ASSERT_EQ(s.stepY, s.movingDown ? 40 : -40) << "tick " << tick;
    ASSERT_EQ(scene.geometry.left - before.geometry.left, s.stepX) << "tick " << tick;
    ASSERT_EQ(scene.geometry.top - before.geometry.top, s.stepY) << "tick " << tick;
    // A position of 1 or more may still take a step back, so the limit lies just above -40, not at
    // 0.
    ASSERT_GT(scene.geometry.left, -40) << "tick " << tick;
    ASSERT_LE(scene.geometry.left, maxLeft) << "tick " << tick;
    ASSERT_GT(scene.geometry.top, -40) << "tick " << tick;
    ASSERT_LE(scene.geometry.top, maxTop) << "tick " << tick;
  }
}

// The uneven sizes are no multiples of 40, so the picture never meets the far edges exactly; the
// last case fits on neither axis and turns back on its first tick.
INSTANTIATE_TEST_SUITE_P(
    Screens, BounceInvariantTest,
    testing::Values(ScreenCase{"Vga", 9600, 7200, kWidth, kHeight},
                    ScreenCase{"Xga", 15360, 11520, kWidth, kHeight},
                    ScreenCase{"UnevenSizes", 14413, 10007, 6031, 1817},
                    ScreenCase{"WideScreen4k", 57600, 32400, kWidth, kHeight},
                    ScreenCase{"PictureLargerThanScreen", 4800, 1200, kWidth, kHeight}),
    [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zimro
