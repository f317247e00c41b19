#include "startup/form_events.h"

#include <algorithm>
#include <string>

#include "draw/draw_command.h"
#include "draw/slot_sort.h"
#include "fields/count_field.h"
#include "fields/range_fields.h"
#include "form/form1.h"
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
  form.window.onFramed = [&form] { RefitToFrame(form); };
  form.MinZ.onChange = [&form] { MinZ_Change(form); };
  form.MaxZ.onChange = [&form] { MaxZ_Change(form); };
  form.STX.onChange = [&form] { STX_Change(form); };
  form.MinZ.onGotFocus = [&form] { MinZ_GotFocus(form); };
  form.MaxZ.onGotFocus = [&form] { MaxZ_GotFocus(form); };
  form.STX.onGotFocus = [&form] { STX_GotFocus(form); };
}

namespace {

// The number in `count` characters of a clock text from character `first` on (counted from 1);
// a text too short for them gives what is there.
double NumberAt(const std::string& text, std::size_t first, std::size_t count) {
  return NumOf(text.substr(std::min(first - 1, text.size()), count));
}

}  // namespace

double StartSeed(Clock& clock) {
  // Six separate reads, in this order: at a change of second, day or year the pieces may come
  // from two different moments.
  const std::string date1 = clock.DateText();
  const std::string date2 = clock.DateText();
  const std::string date3 = clock.DateText();
  const double dateSum = (NumberAt(date1, 7, 4) + NumberAt(date2, 4, 2)) + NumberAt(date3, 1, 2);

  const std::string time1 = clock.TimeText();
  const std::string time2 = clock.TimeText();
  const std::string time3 = clock.TimeText();
  const double timeSum = (NumberAt(time1, 1, 2) + NumberAt(time2, 4, 2)) + NumberAt(time3, 7, 2);

  // The quotient is taken in single precision, as the timer itself is, and only then widened.
  const float third = clock.DayTimer() / 3.0F;
  return (dateSum + timeSum) + static_cast<double>(third);
}

void Form_Load(Form1& form) {
  form.RegApp = "Palwick";
  form.RegSec = "Tembrel";
  form.TppX = form.services.screen.TwipsPerPixelX();
  form.TppY = form.services.screen.TwipsPerPixelY();
  PlaceWindow(form);
  RestoreInputs(form);
  form.services.generator.Reseed(StartSeed(form.services.clock));
}

}  // namespace kestrune
