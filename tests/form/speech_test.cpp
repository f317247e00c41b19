/*
 * Tests the German spoken texts for the number slots: SeriesSpeech lists the captions that hold a
 * number in slot order after "Gezogen:", dropping "__" and empty captions and saying "keine" when
 * none remain; SlotSpeech names one slot counted from one.
 */
#include "form/speech.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kestrune {
namespace {

struct SeriesCase {
  const char* name;
  std::vector<std::string> captions;
  const char* spoken;
};

std::ostream& operator<<(std::ostream& out, const SeriesCase& c) {
  return out << c.name;
}

class SeriesSpeechTest : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(SeriesSpeechTest, NamesTheNumbersShownInSlotOrder) {
  EXPECT_EQ(SeriesSpeech(GetParam().captions), GetParam().spoken);
}

// "00" counts as a number, so slots reset by a count change are still spoken.
INSTANTIATE_TEST_SUITE_P(
    Table, SeriesSpeechTest,
    ::testing::Values(SeriesCase{"DrawnSeries", {"03", "17", "42"}, "Gezogen: 03, 17, 42"},
                      SeriesCase{"SlotsOutsideTheCountLeftOut", {"07", "__", "__"}, "Gezogen: 07"},
                      SeriesCase{
                          "NothingDrawnSinceTheCountChanged", {"00", "00"}, "Gezogen: 00, 00"},
                      SeriesCase{"NoNumberAtAll", {"__", "__"}, "Gezogen: keine"},
                      SeriesCase{"SlotsADrawIsFillingLeftOut", {"", "42", ""}, "Gezogen: 42"},
                      SeriesCase{"Negative", {"-5", "99"}, "Gezogen: -5, 99"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SlotSpeech, CountsFromOneAndSaysLeerForAnEmptySlot) {
  EXPECT_EQ(SlotSpeech(0, "42"), "Zahl 1: 42");
  EXPECT_EQ(SlotSpeech(9, "-5"), "Zahl 10: -5");
  EXPECT_EQ(SlotSpeech(3, "__"), "Zahl 4: leer");
  EXPECT_EQ(SlotSpeech(3, ""), "Zahl 4: leer");
}

}  // namespace
}  // namespace kestrune
