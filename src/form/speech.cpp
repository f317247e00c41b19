/*
 * Builds the screen-reader texts for the slots, numbering them from 1. A caption that is empty or
 * "__" shows no number, so a slot reads "leer" and the series skips it.
 */
#include "form/speech.h"

namespace kestrune {
namespace {

const char* const kOutside = "__";

bool ShowsANumber(const std::string& caption) {
  return !caption.empty() && caption != kOutside;
}

}  // namespace

std::string SlotSpeech(int index, const std::string& caption) {
  return "Zahl " + std::to_string(index + 1) + ": " + (ShowsANumber(caption) ? caption : "leer");
}

std::string SeriesSpeech(const std::vector<std::string>& captions) {
  std::string numbers;
  for (const std::string& caption : captions) {
    if (!ShowsANumber(caption)) continue;
    if (!numbers.empty()) numbers += ", ";
    numbers += caption;
  }
  return "Gezogen: " + (numbers.empty() ? std::string("keine") : numbers);
}

}  // namespace kestrune
