/*
 * Checks Sort, which reorders the captions of the slots inside the count field by numeric value,
 * and the two sort controls: the auto-sort box SOC and the sort button SO. Each table case sets
 * the count and ten captions and then sorts. It compares all ten captions, and the enabled state
 * of every slot, with what is expected.
 */
#include "draw/slot_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/form_fixture.h"

namespace kestrune {
namespace {

using testing::FormFixture;
using Captions = std::vector<std::string>;

struct SortCase {
  const char* name;
  const char* count;
  Captions before;
  Captions after;
};

class SortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortTest, OrdersTheSlotsInsideTheCountByValue) {
  const SortCase& c = GetParam();
  FormFixture f;
  f.form.STX.SetText(c.count);
  f.SetCaptions(c.before);
  std::vector<bool> enabled;
  // The enabled states are recorded before sorting, so that the check below proves Sort moves
  // captions only.
  for (const Label& slot : f.form.Z) enabled.push_back(slot.Enabled());
  Sort(f.form);
  EXPECT_EQ(f.Captions(), c.after);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f.form.Z[i].Enabled(), enabled[i]) << "slot " << i;
}

// A count of 0 or 1 leaves nothing to reorder. In OutsideSlotsKeepTheirCaption, the "01" in slot 6
// lies outside the count of 5, so it stays in place even though it is the smallest value.
INSTANTIATE_TEST_SUITE_P(
    Table, SortTest,
    ::testing::Values(SortCase{"ByValueNotByText",
                               "4",
                               {"42", "07", "-5", "99", "__", "__", "__", "__", "__", "__"},
                               {"-5", "07", "42", "99", "__", "__", "__", "__", "__", "__"}},
                      SortCase{"EqualValuesStayTogether",
                               "3",
                               {"07", "07", "03", "__", "__", "__", "__", "__", "__", "__"},
                               {"03", "07", "07", "__", "__", "__", "__", "__", "__", "__"}},
                      SortCase{"CountZeroChangesNothing",
                               "0",
                               {"42", "07", "__", "__", "__", "__", "__", "__", "__", "__"},
                               {"42", "07", "__", "__", "__", "__", "__", "__", "__", "__"}},
                      SortCase{"CountOneChangesNothing",
                               "1",
                               {"42", "07", "__", "__", "__", "__", "__", "__", "__", "__"},
                               {"42", "07", "__", "__", "__", "__", "__", "__", "__", "__"}},
                      SortCase{"PlaceholdersAllZero",
                               "10",
                               {"00", "00", "00", "00", "00", "00", "00", "00", "00", "00"},
                               {"00", "00", "00", "00", "00", "00", "00", "00", "00", "00"}},
                      SortCase{"ReverseOrderOfTen",
                               "10",
                               {"99", "88", "77", "66", "55", "44", "33", "22", "11", "-9"},
                               {"-9", "11", "22", "33", "44", "55", "66", "77", "88", "99"}},
                      SortCase{"OutsideSlotsKeepTheirCaption",
                               "5",
                               {"50", "40", "30", "20", "10", "__", "01", "__", "__", "__"},
                               {"10", "20", "30", "40", "50", "__", "01", "__", "__", "__"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Toggling auto-sort only greys or restores the sort button; the captions keep their unsorted
// order either way.
TEST(SortHandlers, AutoSortGreysTheSortButtonWithoutSorting) {
  FormFixture f;
  f.SetCaptions({"42", "07", "-5", "99", "11", "12", "13", "14", "15", "16"});
  const auto before = f.Captions();
  f.form.SOC.Toggle();
  EXPECT_FALSE(f.form.SO.Enabled());
  EXPECT_EQ(f.Captions(), before);
  f.form.SOC.Toggle();
  EXPECT_TRUE(f.form.SO.Enabled());
  EXPECT_EQ(f.Captions(), before);
}

TEST(SortHandlers, SortButtonSortsNow) {
  FormFixture f;
  f.SetCaptions({"42", "07", "-5", "99", "11", "12", "13", "14", "15", "16"});
  // No count is set here, yet all ten slots end up sorted, so the fixture's count field covers all
  // ten. The press sorts at once but records no repaint.
  f.form.SO.Press();
  EXPECT_EQ(f.Captions(), (Captions{"-5", "07", "11", "12", "13", "14", "15", "16", "42", "99"}));
  EXPECT_TRUE(f.repaints.empty()) << "the sort button leaves the repaint to the event loop";
}

}  // namespace
}  // namespace kestrune
