/*
 * Drives Form_Load through FormFixture and checks where the stored WinTop and WinLeft put the
 * window. An absent key places it 32 pixels from the edge, and a negative value gives 0. A window
 * whose bottom would pass the screen is pulled up until its bottom is 420 twips above the screen's
 * bottom, while one whose right edge would pass is pulled flush with the right. Framing later runs
 * the same rules with the outer size. A window that is not normal, or cannot be placed, stays
 * where it is.
 */
#include "settings/placement.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "support/form_fixture.h"

namespace kestrune {
namespace {

using testing::FormFixture;

// At 15 twips per pixel: a 1024 x 768 screen and a framed window of 287 x 181 pixels.
constexpr float kScreenW = 1024 * 15;
constexpr float kScreenH = 768 * 15;
constexpr float kWindowW = 287 * 15;
constexpr float kWindowH = 181 * 15;

struct PlaceCase {
  const char* name;
  std::map<std::string, std::string> stored;
  float screenHeight;
  float top;
  float left;
};

std::ostream& operator<<(std::ostream& out, const PlaceCase& c) {
  return out << c.name;
}

// Turns a twip value into the whole-number text the stored keys hold.
std::string Text(float twips) {
  return std::to_string(static_cast<int>(twips));
}

class PlacementTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlacementTest, PutsTheWindowBackOnTheScreen) {
  const PlaceCase& c = GetParam();
  FormFixture f;
  f.screen.width = kScreenW;
  f.screen.height = c.screenHeight;
  f.store.values = c.stored;
  // The window must report its size before Form_Load, since the edge rules depend on it.
  f.form.window.Report(0, 0, kWindowW, kWindowH, WindowState::Normal);
  Form_Load(f.form);
  EXPECT_EQ(f.form.window.Top(), c.top);
  EXPECT_EQ(f.form.window.Left(), c.left);
}

// 11520 - 2715 = 8805 is the last top that fits, so 8820 is pulled to 8805 - 420 = 8385. The right
// edge gets no margin, so 15375 goes to 15360 - 4305 = 11055. On the short screen, 200 - 420 =
// -220 is lifted to 0. A key holding no number gives 0, not the 480 of an absent key.
INSTANTIATE_TEST_SUITE_P(
    Table, PlacementTest,
    ::testing::Values(
        PlaceCase{"EmptyStore", {}, kScreenH, 480, 480},
        PlaceCase{"Stored", {{"WinTop", "1500"}, {"WinLeft", "3000"}}, kScreenH, 1500, 3000},
        PlaceCase{"BottomExactlyOnTheEdge",
                  {{"WinTop", Text(kScreenH - kWindowH)}},
                  kScreenH,
                  kScreenH - kWindowH,
                  480},
        PlaceCase{"OnePixelBelowTheEdge",
                  {{"WinTop", Text(kScreenH - kWindowH + 15)}},
                  kScreenH,
                  kScreenH - kWindowH - 420,
                  480},
        PlaceCase{"TenPixelsAboveTheEdge",
                  {{"WinTop", Text(kScreenH - kWindowH - 150)}},
                  kScreenH,
                  kScreenH - kWindowH - 150,
                  480},
        PlaceCase{"RightExactlyOnTheEdge",
                  {{"WinLeft", Text(kScreenW - kWindowW)}},
                  kScreenH,
                  480,
                  kScreenW - kWindowW},
        PlaceCase{"LeftBeyondTheScreen",
                  {{"WinLeft", Text(kScreenW + 15)}},
                  kScreenH,
                  480,
                  kScreenW - kWindowW},
        PlaceCase{"NegativeTop", {{"WinTop", "-300"}}, kScreenH, 0, 480},
        PlaceCase{"NegativeLeft", {{"WinLeft", "-300"}}, kScreenH, 480, 0},
        PlaceCase{"WindowHigherThanScreenLessMargin", {{"WinTop", "600"}}, kWindowH + 200, 0, 480},
        PlaceCase{"NoNumberMeansZero", {{"WinTop", "abc"}, {"WinLeft", ""}}, kScreenH, 0, 0},
        PlaceCase{"HugeNumbers",
                  {{"WinTop", "1e38"}, {"WinLeft", "99999999999"}},
                  kScreenH,
                  kScreenH - kWindowH - 420,
                  kScreenW - kWindowW}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, UsesTheTwipsPerPixelOfTheScreen) {
  FormFixture f;
  f.screen.tppX = 12;
  f.screen.tppY = 10;
  f.form.window.Report(0, 0, kWindowW, kWindowH, WindowState::Normal);
  Form_Load(f.form);
  // Top uses the vertical ratio and left the horizontal one: 32 × 10 = 320 and 32 × 12 = 384.
  EXPECT_EQ(f.form.window.Top(), 320);
  EXPECT_EQ(f.form.window.Left(), 384);
}

TEST(Placement, NothingMovesUnlessTheWindowIsNormal) {
  FormFixture f;
  f.store.values = {{"WinTop", "-300"}, {"WinLeft", "-300"}};
  // Minimized, with negative values stored that would move a normal window to 0.
  f.form.window.Report(-45, -60, kWindowW, kWindowH, WindowState::Minimized);
  int moves = 0;
  f.form.window.onMove = [&] { ++moves; };
  Form_Load(f.form);
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(f.form.window.Top(), -45);
  // The first key read is "Min", so neither WinTop nor WinLeft was read at all.
  EXPECT_EQ(f.store.readKeys.front(), "Min") << "the position keys are not even read";
}

// Placed with the client size before the window manager framed it, then framed: the outer
// rectangle ends where the rules put a window of the outer size.
struct FrameCase {
  const char* name;
  std::map<std::string, std::string> stored;
  float top;
  float left;
  int moves;  // after the frame came
};

std::ostream& operator<<(std::ostream& out, const FrameCase& c) {
  return out << c.name;
}

class RefitTest : public ::testing::TestWithParam<FrameCase> {};

// A client area of 281 x 155 pixels; the frame adds a 20-pixel caption and 1-pixel borders.
constexpr float kClientW = 281 * 15;
constexpr float kClientH = 155 * 15;
constexpr float kOuterW = 283 * 15;
constexpr float kOuterH = 176 * 15;

TEST_P(RefitTest, PullsBackWithTheOuterSize) {
  const FrameCase& c = GetParam();
  FormFixture f;
  f.store.values = c.stored;
  // Load places the window with its client size. The fixture then reports the outer size at the
  // same place, and Framed must fit that.
  f.form.window.Report(0, 0, kClientW, kClientH, WindowState::Normal);
  Form_Load(f.form);
  f.form.window.Report(f.form.window.Top(), f.form.window.Left(), kOuterW, kOuterH,
                       WindowState::Normal);
  int moves = 0;
  f.form.window.onMove = [&] { ++moves; };
  f.form.window.Framed();
  EXPECT_EQ(f.form.window.Top(), c.top);
  EXPECT_EQ(f.form.window.Left(), c.left);
  EXPECT_EQ(moves, c.moves);
}

// With the outer 283 x 176 pixels, the last fitting top is 768 - 176 = 592 pixels, so 8895 (593
// pixels) goes to 592 - 28 = 564 pixels. A stored 9600 is first pulled by the client height to 585
// pixels, where the outer window would fit. Framed still moves it to 564, where an outer-size
// window placed from 9600 ends. On the right, 1024 - 283 = 741.
INSTANTIATE_TEST_SUITE_P(
    Table, RefitTest,
    ::testing::Values(
        FrameCase{"OnScreenStays", {{"WinTop", "3000"}, {"WinLeft", "1500"}}, 3000, 1500, 0},
        FrameCase{"OuterBottomOnePixelPast", {{"WinTop", "8895"}}, 564 * 15, 480, 1},
        FrameCase{"ClientBottomPastTooPullsToTheOuterRule", {{"WinTop", "9600"}}, 564 * 15, 480, 1},
        FrameCase{"FarRight", {{"WinLeft", "99999"}}, 480, 741 * 15, 1},
        FrameCase{"NegativeStaysAtZero", {{"WinTop", "-300"}, {"WinLeft", "-300"}}, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, WhereTheWindowCannotBePlacedTheStoredPlaceIsNeitherUsedNorWritten) {
  FormFixture f;
  f.store.values = {{"WinTop", "3000"}, {"WinLeft", "6000"}};
  f.form.window.SetPlaceable(false);
  // With placement refused, neither Load nor Framed may move the window from this reported place.
  f.form.window.Report(-450, -45, kWindowW, kWindowH, WindowState::Normal);
  int moves = 0;
  f.form.window.onMove = [&] { ++moves; };
  Form_Load(f.form);
  f.form.window.Framed();
  EXPECT_EQ(moves, 0);
  f.store.writes.clear();
  f.form.Unload();
  // Unload writes the five inputs but neither WinTop nor WinLeft, so the stored place survives.
  ASSERT_EQ(f.store.writes.size(), 5U) << "the five inputs only";
  EXPECT_EQ(f.store.writes[0].first, "Min");
  EXPECT_EQ(f.store.values["WinTop"], "3000");
  EXPECT_EQ(f.store.values["WinLeft"], "6000");
}

}  // namespace
}  // namespace kestrune
