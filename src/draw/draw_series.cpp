#include "draw/draw_series.h"

#include <cmath>

#include "draw/slot_sort.h"
#include "form/form1.h"
#include "runtime/conversions.h"
#include "runtime/text.h"

namespace kestrune {
namespace {

// Only numbers already placed in this draw count as repeats: the series was emptied first.
bool IsRepeat(const Form1& form, int slot, double value) {
  for (int j = 0; j <= slot; ++j) {
    const std::string& caption = form.Z[j].Caption();
    if (!caption.empty() && NumOf(caption) == value) return true;
  }
  return false;
}

}  // namespace

double RndZ(Form1& form) {
  const double smallest = NumOf(form.MinZ.Text());
  const double upper = NumOf(form.MaxZ.Text()) + 1;
  const float r = form.services.generator.UnitRand();
  return std::floor(static_cast<double>(r) * (upper - smallest)) + smallest;
}

std::string SlotCaption(double number) {
  return RightChars("00" + NumText(number), 2);
}

void Zufall(Form1& form) {
  const double last = NumOf(form.STX.Text()) - 1;
  // The count field keeps the count at 10 or less; the slot bound guards the array all the same.
  for (int i = 0; i <= last && i < Form1::kSlots; ++i) form.Z[i].SetCaption("");
  const bool duplicates = form.DPP.Value() != 0;
  for (int i = 0; i <= last && i < Form1::kSlots; ++i) {
    double value = RndZ(form);
    while (!duplicates && IsRepeat(form, i, value)) value = RndZ(form);
    form.Z[i].SetCaption(SlotCaption(value));
  }
  if (form.SOC.Value() == 1) Sort(form);
  form.Frame1.Refresh();
}

}  // namespace kestrune
