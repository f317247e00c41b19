/*
 * Wires the form's events to their handlers and runs the form's load. The handlers are lambdas
 * holding the form by reference, so the form must outlive every control that can fire them.
 * Form_Load stores the settings names and the screen's twips per pixel, places the window,
 * restores the stored inputs and finally reseeds the generator from the clock through StartSeed.
 */
#include "app/form_events.h"

#include <algorithm>
#include <string>

#include "app/form1.h"
#include "draw/draw_command.h"
#include "draw/slot_sort.h"
#include "fields/count_field.h"
#include "fields/range_fields.h"
#include "runtime/conversions.h"
#include "settings/placement.h"
#include "settings/stored_settings.h"

namespace kestrune {

void ConnectHandlers(Form1& form) {
  form.OK.onClick = [&form] { OK_Click(form); };
  form.SO.onClick = [&form] { SO_Click(form); };
  form.SOC.onClick = [&form] { SOC_Click(form); };
  form.EX.onClick = [&form] { EX_Click(form); };
  form.onUnload = [&form] { Form_Unload(form); };
  form.MinZ.onChange = [&form] { MinZ_Change(form); };
  form.MaxZ.onChange = [&form] { MaxZ_Change(form); };
  form.STX.onChange = [&form] { STX_Change(form); };
  form.MinZ.onGotFocus = [&form] { MinZ_GotFocus(form); };
  form.MaxZ.onGotFocus = [&form] { MaxZ_GotFocus(form); };
  form.STX.onGotFocus = [&form] { STX_GotFocus(form); };
}

// Sums the parts of the date and time texts with a third of the day timer; each part comes from
// its own reading of the clock.
double StartSeed(Clock& clock) {
  const std::string date1 = clock.DateText();
  const std::string date2 = clock.DateText();
  const std::string date3 = clock.DateText();
  // Year, day and month are read at 6, 3 and 0; clamping the start keeps substr from throwing on a
  // text shorter than that.
  const double year = NumOf(date1.substr(std::min<std::size_t>(6, date1.size()), 4));
  const double day = NumOf(date2.substr(std::min<std::size_t>(3, date2.size()), 2));
  const double month = NumOf(date3.substr(0, 2));
  const double dateSum = (year + day) + month;

  const std::string time1 = clock.TimeText();
  const std::string time2 = clock.TimeText();
  const std::string time3 = clock.TimeText();
  const double hours = NumOf(time1.substr(0, 2));
  // The time is read as HH?MM?SS: "13:45:30" gives 13 + 45 + 30 = 88.
  const double minutes = NumOf(time2.substr(std::min<std::size_t>(3, time2.size()), 2));
  const double seconds = NumOf(time3.substr(std::min<std::size_t>(6, time3.size()), 2));
  const double timeSum = (hours + minutes) + seconds;

  // The quotient is taken in single precision, as the timer itself is, and only then widened.
  const float third = clock.DayTimer() / 3.0F;
  // A timer of 300.0 gives a third of 100.0, added after the date and time sums.
  return (dateSum + timeSum) + static_cast<double>(third);
}

void Form_Load(Form1& form) {
  form.RegApp = "Palwick";
  form.RegSec = "Tembrel";
  form.TppX = form.services.screen.TwipsPerPixelX();
  form.TppY = form.services.screen.TwipsPerPixelY();
  PlaceWindow(form);
  RestoreInputs(form);
  // The reseed comes last, after placement and the restored inputs.
  form.services.generator.Reseed(StartSeed(form.services.clock));
}

}  // namespace kestrune
