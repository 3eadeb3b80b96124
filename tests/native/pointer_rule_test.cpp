#include "saver/pointer_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zimro {
namespace {

struct PointerEvent {
  float x, y;
  PointerAction action;
};

struct PointerCase {
  const char* name;
  std::vector<PointerEvent> events;
  PointerRecord finalRecord;
};

constexpr PointerAction kRecorded = PointerAction::Recorded;
constexpr PointerAction kCleared = PointerAction::Cleared;
constexpr PointerAction kUnload = PointerAction::RequestUnload;

class PointerRuleTest : public testing::TestWithParam<PointerCase> {};

TEST_P(PointerRuleTest, EventSequence) {
  PointerRecord record;
  int index = 0;
  for (const PointerEvent& event : GetParam().events) {
    EXPECT_EQ(ApplyPointerRule(record, event.x, event.y), event.action) << "event " << index;
    ++index;
  }
  EXPECT_EQ(record.x, GetParam().finalRecord.x);
  EXPECT_EQ(record.y, GetParam().finalRecord.y);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerRuleTest,
    testing::Values(
        PointerCase{"FirstEventOnlyRecords", {{100, 200, kRecorded}}, {100, 200}},
        PointerCase{"SamePositionClears", {{100, 200, kRecorded}, {100, 200, kCleared}}, {0, 0}},
        PointerCase{"EventAfterClearingIsRecorded",
                    {{100, 200, kRecorded}, {100, 200, kCleared}, {900, 15, kRecorded}},
                    {900, 15}},
        PointerCase{"MovingPointerUnloadsOnSecondEvent",
                    {{100, 200, kRecorded}, {115, 200, kUnload}},
                    {100, 200}},
        PointerCase{"OnlyYDiffers", {{100, 200, kRecorded}, {100, 215, kUnload}}, {100, 200}},
        PointerCase{"RestingPointerNeverUnloads",
                    {{50, 60, kRecorded},
                     {50, 60, kCleared},
                     {50, 60, kRecorded},
                     {50, 60, kCleared},
                     {50, 60, kRecorded}},
                    {50, 60}},
        PointerCase{"CornerCountsAsNothingRecorded",
                    {{0, 0, kRecorded}, {0, 0, kRecorded}, {15, 15, kRecorded}, {30, 30, kUnload}},
                    {15, 15}},
        PointerCase{"ZeroXAloneIsARecord", {{0, 45, kRecorded}, {0, 45, kCleared}}, {0, 0}},
        PointerCase{"CancelledUnloadKeepsRecord",
                    {{100, 200, kRecorded}, {300, 300, kUnload}, {300, 300, kUnload}},
                    {100, 200}},
        PointerCase{"RecordRoundsHalfToEven",
                    {{100.5f, 201.5f, kRecorded}, {100, 202, kCleared}},
                    {0, 0}},
        PointerCase{"RoundedRecordDoesNotMatchFraction",
                    {{100.25f, 200, kRecorded}, {100.25f, 200, kUnload}},
                    {100, 200}},
        PointerCase{"WideScreen_Pixel2185",
                    {{2185 * 15.0f, 100, kRecorded}, {2185 * 15.0f, 100, kCleared}},
                    {0, 0}}),
    [](const testing::TestParamInfo<PointerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zimro
