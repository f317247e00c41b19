#pragma once

#include <string>
#include <vector>

// What a screen reader says of the slots, the same in every front end.
namespace kestrune {

/// Slot `index` (from 0) showing `caption`: "Zahl 3: 42", and "Zahl 3: leer" for a slot outside
/// the count or one that a draw is still filling.
std::string SlotSpeech(int index, const std::string& caption);

/// The series as one text, the slots that show a number in slot order: "Gezogen: 03, 17, 42";
/// "Gezogen: keine" when no slot does.
std::string SeriesSpeech(const std::vector<std::string>& captions);

}  // namespace kestrune
