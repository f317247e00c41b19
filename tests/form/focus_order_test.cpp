/*
 * Tests NextFocus and FirstFocus of Form1. NameOf and ByName translate between controls and names,
 * so each case reads as names: controls to disable, a start control, a direction, and the focus
 * expected after each press. Cases cover wrapping both ways, starting from no control or from
 * Frame1, passing over disabled controls, a single enabled control, and none at all.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "form/form1.h"
#include "support/form_fixture.h"

// The focus order, which both faces follow: Tab and Shift+Tab through the enabled controls, round
// from the end, and the first focus when the window opens.

namespace kestrune {
namespace {

using testing::FormFixture;

// Frame1 is named here only so results read well; a control not listed gives "?" and no control
// gives "none", so a wrong result shows in the failure message.
std::string NameOf(const Form1& form, const Control* control) {
  const std::pair<const Control*, const char*> names[] = {
      {&form.OK, "OK"},   {&form.SOC, "SOC"},   {&form.SO, "SO"},
      {&form.EX, "EX"},   {&form.MinZ, "MinZ"}, {&form.MaxZ, "MaxZ"},
      {&form.STX, "STX"}, {&form.DPP, "DPP"},   {&form.Frame1, "Frame1"}};
  for (const auto& [named, name] : names) {
    if (named == control) return name;
  }
  return control == nullptr ? "none" : "?";
}

Control* ByName(Form1& form, const std::string& name) {
  Control* const controls[] = {&form.OK,   &form.SOC, &form.SO,  &form.EX,    &form.MinZ,
                               &form.MaxZ, &form.STX, &form.DPP, &form.Frame1};
  for (Control* control : controls) {
    if (NameOf(form, control) == name) return control;
  }
  return nullptr;
}

struct FocusCase {
  const char* what;
  std::vector<std::string> disabled;
  std::string from;  // "" for no control
  bool forward;
  std::vector<std::string> expected;  // the focus after each press, in turn
};

std::ostream& operator<<(std::ostream& out, const FocusCase& c) {
  return out << c.what;
}

class FocusOrderTest : public ::testing::TestWithParam<FocusCase> {};

TEST_P(FocusOrderTest, MovesThroughTheEnabledControlsRoundFromTheEnd) {
  const FocusCase& c = GetParam();
  FormFixture f;
  for (const std::string& name : c.disabled) ByName(f.form, name)->SetEnabled(false);
  // An empty from stands for no focused control, which NextFocus must accept.
  const Control* at = c.from.empty() ? nullptr : ByName(f.form, c.from);
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    // Each result is the start of the next press, so the expected list traces one walk through the
    // order.
    at = f.form.NextFocus(at, c.forward);
    seen.push_back(NameOf(f.form, at));
  }
  EXPECT_EQ(seen, c.expected);
}

// Worked case: with OK, SO and MaxZ disabled, Tab from EX visits MinZ, STX and DPP, then wraps
// past the disabled OK to SOC and reaches EX again.
INSTANTIATE_TEST_SUITE_P(
    Form1, FocusOrderTest,
    ::testing::Values(
        FocusCase{"Tab goes round the whole order",
                  {},
                  "OK",
                  true,
                  {"SOC", "SO", "EX", "MinZ", "MaxZ", "STX", "DPP", "OK", "SOC"}},
        FocusCase{"Shift+Tab goes round it backwards",
                  {},
                  "OK",
                  false,
                  {"DPP", "STX", "MaxZ", "MinZ", "EX", "SO", "SOC", "OK", "DPP"}},
        FocusCase{"from outside the order Tab starts at the first", {}, "", true, {"OK", "SOC"}},
        FocusCase{
            "from outside the order Shift+Tab starts at the last", {}, "", false, {"DPP", "STX"}},
        FocusCase{
            "from a control that takes no focus, as from outside", {}, "Frame1", false, {"DPP"}},
        FocusCase{"disabled controls are passed over forwards",
                  {"OK", "SO", "MaxZ"},
                  "EX",
                  true,
                  {"MinZ", "STX", "DPP", "SOC", "EX"}},
        FocusCase{"and backwards",
                  {"OK", "SO", "MaxZ"},
                  "SOC",
                  false,
                  {"DPP", "STX", "MinZ", "EX", "SOC"}},
        FocusCase{"the one enabled control keeps the focus",
                  {"OK", "SOC", "SO", "EX", "MinZ", "MaxZ", "DPP"},
                  "STX",
                  true,
                  {"STX", "STX"}},
        FocusCase{"nothing enabled, nothing takes the focus",
                  {"OK", "SOC", "SO", "EX", "MinZ", "MaxZ", "STX", "DPP"},
                  "OK",
                  false,
                  {"none"}}));

TEST(Form1, FirstFocusIsTheFirstEnabledControl) {
  FormFixture f;
  EXPECT_EQ(NameOf(f.form, f.form.FirstFocus()), "OK");
  f.form.STX.SetText("0");  // a count of 0 disables OK
  ASSERT_FALSE(f.form.OK.Enabled());
  // With OK disabled by the count, the first focus falls to the next control in the order, SOC.
  EXPECT_EQ(NameOf(f.form, f.form.FirstFocus()), "SOC");
  for (Control* control : f.form.focusOrder) control->SetEnabled(false);
  // With every control in focusOrder disabled, FirstFocus gives a null pointer rather than a
  // disabled control.
  EXPECT_EQ(f.form.FirstFocus(), nullptr);
}

}  // namespace
}  // namespace kestrune
