/*
 * Bubble-sorts the slot captions inside the count by numeric value, passing again until a pass
 * swaps nothing; the sort button calls it directly.
 */
#include "draw/slot_sort.h"

#include "form/form1.h"
#include "runtime/conversions.h"

namespace kestrune {

void Sort(Form1& form) {
  const double last = NumOf(form.STX.Text()) - 1;
  if (last < 0) return;
  bool changed = true;
  while (changed) {
    changed = false;
    // With a count of 3, last is 2 and each pass compares the pairs (0,1) and (1,2).
    for (int i = 0; i <= last - 1 && i + 1 < Form1::kSlots; ++i) {
      Label& left = form.Z[i];
      Label& right = form.Z[i + 1];
      if (NumOf(left.Caption()) > NumOf(right.Caption())) {
        changed = true;
        std::string leftCaption = left.Caption();
        std::string rightCaption = right.Caption();
        left.SetCaption(std::move(rightCaption));
        right.SetCaption(std::move(leftCaption));
      }
    }
  }
}

void SO_Click(Form1& form) {
  Sort(form);
}

void SOC_Click(Form1& form) {
  form.SO.SetEnabled(form.SOC.Value() == 0);
}

}  // namespace kestrune
