#include "fields/count_field.h"

#include "form/form1.h"
#include "runtime/conversions.h"
#include "runtime/text.h"

namespace kestrune {

constexpr double kMostNumbers = 10;

void STX_Change(Form1& form) {
  TextBox& stx = form.STX;
  // Each nested run started by a write below has its own mark, so a change beeps at most once.
  bool cutBack = false;
  if (NumOf(NumText(NumOf(stx.Text()))) > kMostNumbers) {
    stx.SetText("10");
    cutBack = true;
  }
  if (CharCount(stx.Text()) == 1) {
    stx.SetSelStart(1);
    stx.SetSelLength(1);
  }
  if (CharCount(stx.Text()) > 2) {
    stx.SetText(LeftChars(stx.Text(), 2));
    cutBack = true;
  }
  if (cutBack) {
    stx.SetSelStart(2);
    stx.SetSelLength(2);
    form.services.beeper.Beep();
  }

  const double count = NumOf(stx.Text());
  for (int i = 0; i < Form1::kSlots; ++i) {
    Label& slot = form.Z[i];
    const bool inside = i < count;
    slot.SetCaption(inside ? "00" : "__");
    slot.SetEnabled(inside);
  }
  form.OK.SetEnabled(count >= 1);
}

void STX_GotFocus(Form1& form) {
  form.STX.SelectAll();
}

}  // namespace kestrune
