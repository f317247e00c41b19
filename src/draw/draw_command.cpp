#include "draw/draw_command.h"

#include <cmath>
#include <string>

#include "draw/draw_series.h"
#include "form/form1.h"
#include "runtime/conversions.h"

namespace kestrune {
namespace {

constexpr double kPause = 0.005;            // seconds between two rolling passes
constexpr double kSecondsPerDay = 86400.0;  // the day timer starts again from 0 at midnight

const char* const kErrorTitle = "FEHLER:";
const char* const kTooFewNumbersBefore = "   Kleinste + ";
const char* const kTooFewNumbersAfter =
    " muss weniger als Größte sein oder doppelte Zahlen erlauben !   ";
const char* const kEmptyRange = "   Kleinste = Größte geht nicht !   ";

// A busy wait on the clock: no sleep and no events, so nothing else runs during a draw. A reading
// below the start has passed midnight and counts a day later, so the pause always ends.
void Pause(Clock& clock) {
  const double start = clock.DayTimer();
  for (;;) {
    double now = clock.DayTimer();
    if (now < start) now += kSecondsPerDay;
    if (now >= start + kPause) return;
  }
}

void RollingPasses(Form1& form, double smallest, double largest) {
  const float r = form.services.generator.UnitRand();
  const double last = std::floor(static_cast<double>(r) * largest - smallest) + smallest;
  // At least one pass: with the smallest number above 0 the count alone can come out as none,
  // and a draw button that shows nothing for half the presses is broken.
  double counter = smallest;
  do {
    Pause(form.services.clock);
    Zufall(form);
    counter += 1;
  } while (counter <= last);
}

void Finish(Form1& form) {
  form.OK.SetEnabled(true);
  form.OK.SetFocus();
}

}  // namespace

void OK_Click(Form1& form) {
  const double countLess1 = NumOf(form.STX.Text()) - 1;
  if (countLess1 < 0) return;
  form.OK.SetEnabled(false);

  double smallest = NumOf(form.MinZ.Text());
  double largest = NumOf(form.MaxZ.Text());
  if (form.DPP.Value() == 0) {
    if (smallest + countLess1 > largest) {
      form.services.messages.MsgOk(kTooFewNumbersBefore + NumText(countLess1) + kTooFewNumbersAfter,
                                   kErrorTitle);
      Finish(form);
      return;
    }
  } else {
    if (smallest == largest) {
      form.services.messages.MsgOk(kEmptyRange, kErrorTitle);
      Finish(form);
      return;
    }
    if (smallest > largest) std::swap(smallest, largest);
    // The range fields hold whole numbers, whose plain decimal text is the same in every locale.
    form.MinZ.SetText(NumText(smallest));
    form.MaxZ.SetText(NumText(largest));
    Zufall(form);
  }
  RollingPasses(form, smallest, largest);
  Finish(form);
}

}  // namespace kestrune
