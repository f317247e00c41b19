/*
 * Tests the controls on their own: TextBox runs onChange inside SetText, nested when the handler
 * writes again, and not at all for an equal text; its observer hears of a write before the
 * handler; selections are clamped to the text, counted in characters. CheckBox, Button, shared
 * focus and Label cover click handlers, disabled presses and announcing only real changes.
 */
#include "form/controls.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kestrune {
namespace {

TEST(TextBox, ChangedTextRunsTheHandlerNestedBeforeTheWriteReturns) {
  TextBox box("0");
  std::vector<std::string> log;
  box.onChange = [&] {
    log.push_back("enter " + box.Text());
    // The handler's own write runs the handler again before it returns, so the inner enter and
    // leave come before the outer leave, which already sees "12".
    if (box.Text().size() > 2) box.SetText(box.Text().substr(0, 2));
    log.push_back("leave " + box.Text());
  };
  box.SetText("123");
  log.push_back("returned");
  // The nested run finds "12" short enough and writes nothing, which ends the recursion after two
  // levels.
  EXPECT_EQ(
      log, (std::vector<std::string>{"enter 123", "enter 12", "leave 12", "leave 12", "returned"}));
}

TEST(TextBox, EqualTextRunsNothing) {
  TextBox box("10");
  int runs = 0;
  int announcements = 0;
  box.onChange = [&] { ++runs; };
  box.SetObserver([&](Property) { ++announcements; });
  // Writing the text the box already holds counts as no change.
  box.SetText("10");
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(announcements, 0);
  box.SetText("1");
  EXPECT_EQ(runs, 1);
}

TEST(TextBox, WriteFromCodePutsTheCaretAtTheEndAndUserEditKeepsTheirs) {
  TextBox box("0");
  // Positions count characters, not bytes: "Größe" is seven bytes in UTF-8 but puts the caret at
  // 5.
  box.SetText("Größe");
  EXPECT_EQ(box.SelStart(), 5U);
  EXPECT_EQ(box.SelLength(), 0U);
  box.Edit("Größen", 2);
  EXPECT_EQ(box.SelStart(), 2U);
}

struct SelectionCase {
  const char* text;
  std::size_t start, length;
  std::size_t wantStart, wantLength;
};

std::ostream& operator<<(std::ostream& out, const SelectionCase& c) {
  return out << '"' << c.text << "\" " << c.start << '+' << c.length;
}

class SelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionTest, IsLimitedToTheText) {
  const SelectionCase& c = GetParam();
  TextBox box(c.text);
  box.SetSelStart(c.start);
  box.SetSelLength(c.length);
  EXPECT_EQ(box.SelStart(), c.wantStart);
  EXPECT_EQ(box.SelLength(), c.wantLength);
}

// Start is limited to the character count and length to the room behind it: "12" with 9+9 gives
// 2+0, "ab" with 1+5 gives 1+1, and "öü" keeps 0+2 because it counts characters.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectionTest,
    ::testing::Values(SelectionCase{"7", 1, 1, 1, 0}, SelectionCase{"12", 2, 2, 2, 0},
                      SelectionCase{"12", 0, 2, 0, 2}, SelectionCase{"12", 9, 9, 2, 0},
                      SelectionCase{"ab", 1, 5, 1, 1}, SelectionCase{"öü", 0, 2, 0, 2},
                      SelectionCase{"", 1, 1, 0, 0}));

TEST(TextBox, ObserverSeesTheWriteBeforeTheHandlerRuns) {
  TextBox box("0");
  std::string seenByObserver;
  std::string seenByHandler;
  box.SetObserver([&](Property p) {
    if (p == Property::Text && seenByHandler.empty()) seenByObserver = box.Text();
  });
  box.onChange = [&] {
    seenByHandler = box.Text();
    // The observer records only until the handler has run, so "5" here proves it heard the write
    // first.
    EXPECT_EQ(seenByObserver, "5");
  };
  box.SetText("5");
  EXPECT_EQ(seenByHandler, "5");
}

TEST(CheckBox, ValueChangeRunsClickHandlerAfterStoring) {
  CheckBox box;
  std::vector<int> seen;
  box.onClick = [&] { seen.push_back(box.Value()); };
  box.SetValue(0);
  box.SetValue(1);
  box.SetValue(1);
  box.Toggle();
  // SetValue(0) on a new box and the repeated SetValue(1) change nothing and run no handler; the
  // handler sees the stored value, 1 and then 0 after Toggle.
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

TEST(Button, DisabledButtonTakesNoPress) {
  Button button;
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  button.Press();
  button.SetEnabled(false);
  button.Press();
  EXPECT_EQ(clicks, 1);
}

TEST(Control, FocusMovesBetweenControlsOfOneWindow) {
  Control* focused = nullptr;
  Button ok;
  TextBox box("1");
  // Both controls point at one shared focus slot, so giving one the focus takes it from the other.
  ok.AttachFocus(&focused);
  box.AttachFocus(&focused);
  box.SetFocus();
  EXPECT_TRUE(box.HasFocus());
  ok.SetFocus();
  EXPECT_TRUE(ok.HasFocus());
  EXPECT_FALSE(box.HasFocus());
}

TEST(Label, AnnouncesOnlyRealChanges) {
  Label label;
  std::vector<Property> seen;
  label.SetObserver([&](Property p) { seen.push_back(p); });
  label.SetCaption("07");
  label.SetCaption("07");
  label.SetEnabled(true);
  label.SetEnabled(false);
  EXPECT_EQ(seen, (std::vector<Property>{Property::Caption, Property::Enabled}));
}

}  // namespace
}  // namespace kestrune
