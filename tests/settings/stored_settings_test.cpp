/*
 * Checks that Form_Load restores the seven keys through the controls' own handlers and that Unload
 * writes them back. StartFixture wraps the change and click handlers with Count before loading, so
 * each test sees how often they ran during the restore. The tables show how empty, blank, too long
 * or non-numeric texts end up in each control, and how many beeps that costs.
 */
#include "settings/stored_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/form_fixture.h"

namespace kestrune {
namespace {

using testing::FormFixture;
using Stored = std::map<std::string, std::string>;
using Writes = std::vector<std::pair<std::string, std::string>>;

// Counts the runs of a handler without changing what it does.
void Count(std::function<void()>& handler, int& runs) {
  // The old handler is copied into the new lambda, so the wrapper does not call itself. runs is
  // held by reference and must outlive the handler.
  handler = [inner = handler, &runs] {
    ++runs;
    inner();
  };
}

// Count wraps the handlers after the FormFixture base has connected them and before Form_Load, so
// the runs during the restore are counted.
struct StartFixture : FormFixture {
  int fieldChanges = 0;
  int sortClicks = 0;

  explicit StartFixture(Stored stored) {
    store.values = std::move(stored);
    Count(form.MinZ.onChange, fieldChanges);
    Count(form.MaxZ.onChange, fieldChanges);
    Count(form.STX.onChange, fieldChanges);
    Count(form.SOC.onClick, sortClicks);
    Form_Load(form);
  }
};

struct RestoreCase {
  const char* name;
  Stored stored;
  const char* minZ;
  const char* maxZ;
  const char* stx;
  int soc;
  int dpp;
  int beeps;
  int sortClicks;
};

std::ostream& operator<<(std::ostream& out, const RestoreCase& c) {
  return out << c.name;
}

class RestoreTest : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreTest, PutsTheStoredTextsThroughTheirHandlers) {
  const RestoreCase& c = GetParam();
  StartFixture f(c.stored);
  EXPECT_EQ(f.form.MinZ.Text(), c.minZ);
  EXPECT_EQ(f.form.MaxZ.Text(), c.maxZ);
  EXPECT_EQ(f.form.STX.Text(), c.stx);
  EXPECT_EQ(f.form.SOC.Value(), c.soc);
  EXPECT_EQ(f.form.DPP.Value(), c.dpp);
  // SO is enabled exactly when SOC is 0.
  EXPECT_EQ(f.form.SO.Enabled(), c.soc == 0);
  EXPECT_EQ(f.beeper.beeps, c.beeps);
  EXPECT_EQ(f.sortClicks, c.sortClicks);
}

// Only the exact text "0" turns SOC off; "", " 0" and "00" leave it on, and its click handler then
// runs once. Each stored Doppelt text in the table turns DPP on, even "" or " 0". Min keeps two
// characters, so "123" becomes "12" with a beep. A count of 25 falls back to "10" with a beep,
// "abc" is cut to "ab", and the two megabyte texts cost one beep each.
INSTANTIATE_TEST_SUITE_P(
    Table, RestoreTest,
    ::testing::Values(
        RestoreCase{"FirstStart", {}, "0", "99", "10", 1, 0, 0, 1},
        RestoreCase{"SortOff", {{"Sort", "0"}}, "0", "99", "10", 0, 0, 0, 0},
        RestoreCase{"SortEmptyIsOn", {{"Sort", ""}}, "0", "99", "10", 1, 0, 0, 1},
        RestoreCase{"SortBlankZeroIsOn", {{"Sort", " 0"}}, "0", "99", "10", 1, 0, 0, 1},
        RestoreCase{"SortDoubleZeroIsOn", {{"Sort", "00"}}, "0", "99", "10", 1, 0, 0, 1},
        RestoreCase{"DuplicatesOn", {{"Doppelt", "1"}}, "0", "99", "10", 1, 1, 0, 1},
        RestoreCase{"DuplicatesEmptyIsOn", {{"Doppelt", ""}}, "0", "99", "10", 1, 1, 0, 1},
        RestoreCase{"DuplicatesBlankZeroIsOn", {{"Doppelt", " 0"}}, "0", "99", "10", 1, 1, 0, 1},
        RestoreCase{"MinWord", {{"Min", "abc"}}, "0", "99", "10", 1, 0, 0, 1},
        RestoreCase{"MinTooLong", {{"Min", "123"}}, "12", "99", "10", 1, 0, 1, 1},
        RestoreCase{"MinLeadingBlank", {{"Min", " 7"}}, "7", "99", "10", 1, 0, 0, 1},
        RestoreCase{"MinNegative", {{"Min", "-3"}}, "-3", "99", "10", 1, 0, 0, 1},
        RestoreCase{"MaxWord", {{"Max", "abc"}}, "0", "0", "10", 1, 0, 0, 1},
        RestoreCase{
            "InvertedRangeKept", {{"Min", "50"}, {"Max", "10"}}, "50", "10", "10", 1, 0, 0, 1},
        RestoreCase{"CountWord", {{"Stellen", "abc"}}, "0", "99", "ab", 1, 0, 1, 1},
        RestoreCase{"CountTooBig", {{"Stellen", "25"}}, "0", "99", "10", 1, 0, 1, 1},
        RestoreCase{"MegabyteValues",
                    {{"Min", std::string(1 << 20, '4')}, {"Stellen", std::string(1 << 20, 'z')}},
                    "17",
                    "99",
                    "zz",
                    1,
                    0,
                    2,
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

// With an empty store each restored text equals the design-time one, so no change handler runs,
// and the slots and OK keep their start state.
TEST(Restore, DesignTimeTextsRunNoChangeHandler) {
  StartFixture f(Stored{});
  EXPECT_EQ(f.fieldChanges, 0);
  for (const Label& slot : f.form.Z) EXPECT_EQ(slot.Caption(), "00");
  EXPECT_TRUE(f.form.OK.Enabled());
}

struct CountStartCase {
  const char* stored;
  int inside;
  bool ok;
};

class CountStartTest : public ::testing::TestWithParam<CountStartCase> {};

TEST_P(CountStartTest, MarksTheSlotsAndOK) {
  // Slots below the count show "00" and are enabled, and the rest show "__" and are disabled. OK
  // is enabled only for the counts above 0 here.
  StartFixture f(Stored{{"Stellen", GetParam().stored}});
  for (int i = 0; i < Form1::kSlots; ++i) {
    EXPECT_EQ(f.form.Z[i].Caption(), i < GetParam().inside ? "00" : "__") << i;
    EXPECT_EQ(f.form.Z[i].Enabled(), i < GetParam().inside) << i;
  }
  EXPECT_EQ(f.form.OK.Enabled(), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(Table, CountStartTest,
                         ::testing::Values(CountStartCase{"5", 5, true},
                                           CountStartCase{"0", 0, false},
                                           CountStartCase{"abc", 0, false},
                                           CountStartCase{"10", 10, true}));

// Every access goes to the same app and section, and the reads come in a fixed order.
TEST(Restore, ReadsSevenKeysInOrderFromItsOwnSection) {
  StartFixture f(Stored{});
  EXPECT_EQ(f.store.readKeys, (std::vector<std::string>{"WinTop", "WinLeft", "Min", "Max",
                                                        "Stellen", "Sort", "Doppelt"}));
  for (const auto& address : f.store.addresses) {
    EXPECT_EQ(address, (std::pair<std::string, std::string>{"Palwick", "Tembrel"}));
  }
}

TEST(Unload, WritesSevenKeysInOrder) {
  StartFixture f(Stored{{"Min", "-3"}, {"Max", "42"}, {"Stellen", "7"}, {"Doppelt", "1"}});
  // The written position comes from the window at Unload, not from the store.
  f.form.window.SetTop(1500);
  f.form.window.SetLeft(2250);
  f.store.writes.clear();
  f.form.Unload();
  // Sort is written as "1" because an empty store leaves sorting on.
  EXPECT_EQ(f.store.writes, (Writes{{"WinTop", "1500"},
                                    {"WinLeft", "2250"},
                                    {"Min", "-3"},
                                    {"Max", "42"},
                                    {"Stellen", "7"},
                                    {"Sort", "1"},
                                    {"Doppelt", "1"}}));
}

TEST(Unload, WritesTheCountAsItsNumber) {
  struct Case {
    const char* stored;  // the count in the store at start, or none
    const char* typed;   // then put into the field, or none
    const char* written;
  };
  // The count is written as the number its text begins with: "05" gives "5", ".5" gives "0.5", and
  // "ab" or "" give "0".
  for (const Case& c :
       {Case{nullptr, "05", "5"}, Case{nullptr, "ab", "0"}, Case{nullptr, ".5", "0.5"},
        Case{nullptr, "5a", "5"}, Case{nullptr, "", "0"}, Case{"abc", nullptr, "0"}}) {
    SCOPED_TRACE(std::string("stored ") + (c.stored ? c.stored : "(none)") + ", typed " +
                 (c.typed ? c.typed : "(none)"));
    StartFixture f(c.stored ? Stored{{"Stellen", c.stored}} : Stored{});
    if (c.typed != nullptr) {
      f.form.STX.SetText(c.typed);
      // The field must hold the typed text unchanged, so the conversion happens only at Unload.
      ASSERT_EQ(f.form.STX.Text(), c.typed);
    }
    f.form.Unload();
    EXPECT_EQ(f.store.values["Stellen"], c.written);
  }
}

TEST(Unload, MinimisedOrMaximisedWindowKeepsTheStoredPosition) {
  for (WindowState state : {WindowState::Minimized, WindowState::Maximized}) {
    StartFixture f(Stored{{"WinTop", "600"}, {"WinLeft", "700"}});
    // A minimized or maximized window makes Unload skip both position keys, so 600 and 700 stay
    // stored and only five writes follow.
    f.form.window.Report(0, 0, 4215, 2325, state);
    f.store.writes.clear();
    f.form.Unload();
    EXPECT_EQ(f.store.values["WinTop"], "600");
    EXPECT_EQ(f.store.values["WinLeft"], "700");
    ASSERT_EQ(f.store.writes.size(), 5U);
    EXPECT_EQ(f.store.writes[0].first, "Min");
  }
}

TEST(Unload, RunsOnceHoweverTheWindowIsClosed) {
  StartFixture f(Stored{});
  f.store.writes.clear();
  // Together, pressing EX and the later Unload write the seven keys once, not twice.
  f.form.EX.Press();
  f.form.Unload();
  EXPECT_EQ(f.store.writes.size(), 7U);
  EXPECT_TRUE(f.form.Unloaded());
}

}  // namespace
}  // namespace kestrune
