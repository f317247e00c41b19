// Arbitrary bytes typed or pasted into a field: the field ends in its steady state with at most
// one beep, and the slots and OK agree with the count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "form/form1.h"
#include "runtime/conversions.h"
#include "runtime/text.h"
#include "startup/form_events.h"
#include "support/fakes.h"

namespace {

using namespace kestrune;

// Aborts the process, so the fuzzer keeps the input as a crash whenever one of the properties
// below fails.
void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first two bytes choose the field and the selection; an input with fewer has nothing to
  // type.
  if (size < 2) return 0;
  // The services are static and live across runs, so the beep count keeps growing and is compared
  // as a difference; the form is made anew each run, so every field starts from its design text.
  static testing::ScriptedClock clock;
  static testing::ScriptedGenerator generator;
  static testing::MemoryStore store;
  static testing::RecordingMessageBox messages;
  static testing::RecordingBeeper beeper;
  static testing::FakeScreen screen;
  Form1 form{Services{clock, generator, store, messages, beeper, screen}};
  ConnectHandlers(form);

  TextBox* fields[] = {&form.MinZ, &form.MaxZ, &form.STX};
  TextBox& field = *fields[data[0] % 3];
  const std::size_t length = CharCount(field.Text());
  // The high nibble gives the caret in characters and the low nibble the selected length, each
  // clamped to the text: for "99" and 0x35, start is 3 % 3 = 0 and selected 5 % 3 = 2, so the
  // whole text is replaced.
  const std::size_t start = (data[1] >> 4) % (length + 1);
  const std::size_t selected = (data[1] & 0x0F) % (length - start + 1);
  const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);

  const std::string& text = field.Text();
  // substr counts bytes, while start and selected count characters, so both ends are converted
  // first.
  const std::size_t from = ByteOffset(text, start);
  const std::size_t to = ByteOffset(text, start + selected);
  const int beepsBefore = beeper.beeps;
  // The caret ends just after the typed input, as after a paste over the selection.
  field.Edit(text.substr(0, from) + input + text.substr(to), start + CharCount(input));

  Check(beeper.beeps - beepsBefore <= 1);
  Check(CharCount(field.Text()) <= 2);
  if (&field == &form.STX) {
    const double count = NumOf(form.STX.Text());
    Check(count <= 10);
    for (int i = 0; i < Form1::kSlots; ++i) {
      Check(form.Z[i].Caption() == (i < count ? "00" : "__"));
      Check(form.Z[i].Enabled() == (i < count));
    }
    Check(form.OK.Enabled() == (count >= 1));
  } else {
    // The range fields must end in the exact text NumText writes for their own number.
    Check(NumText(NumOf(field.Text())) == field.Text());
  }
  return 0;
}
