/*
 * Checks where the keypad name tables lie and how a level becomes a percentage, with the editor
 * services reset before and after each test so that no state carries over.
 */
#include "core/editor_services.h"

#include <gtest/gtest.h>

using namespace zel;

namespace {

struct EditorServicesTest : ::testing::Test {
    void SetUp() override { ResetEditorServices(); }
    void TearDown() override { ResetEditorServices(); }
};

} // namespace

TEST_F(EditorServicesTest, KeypadImageNameTables)
{
    EXPECT_EQ(LcdUserNamesOffset, 262);
    EXPECT_EQ(LcdZoneNamesOffset, 1094);
    EXPECT_EQ(LcdInputNamesOffset, 1174);
    EXPECT_EQ(LcdOutputNamesOffset, 1430);
    // Sixteen input names of 16 bytes end where the output names begin.
    EXPECT_EQ(LcdNameOffset(LcdInputNamesOffset, 17), LcdOutputNamesOffset);
    EXPECT_EQ(LcdNameOffset(LcdZoneNamesOffset, 1), 1094);
    EXPECT_EQ(LcdNameOffset(LcdZoneNamesOffset, 4), 1094 + 48);
}

TEST_F(EditorServicesTest, LevelToPercentTable)
{
    // Levels 20 to 60 map to 0 to 100 at 2.5 per step, cut down: 59 gives 97.5, so 97.
    const std::pair<int, int> cases[] = {{0, 0}, {19, 0}, {20, 0}, {21, 2}, {30, 25},
                                         {40, 50}, {59, 97}, {60, 100}, {127, 100}};
    for (auto [level, pct] : cases) EXPECT_EQ(LevelToPercent(level), pct) << level;
}
