#include "fields/range_fields.h"

#include "form/form1.h"
#include "runtime/conversions.h"
#include "runtime/text.h"

namespace kestrune {
namespace {

// Each write below that changes the text runs this again, nested, before it returns; the text is
// read afresh after every step. A change ends within four nested runs and beeps at most once.
void RangeFieldChange(Form1& form, TextBox& field) {
  field.SetText(NumText(NumOf(field.Text())));
  if (CharCount(field.Text()) == 1) {
    field.SetSelStart(1);
    field.SetSelLength(1);
  }
  if (CharCount(field.Text()) > 2) {
    field.SetText(LeftChars(field.Text(), 2));
    field.SetSelStart(2);
    field.SetSelLength(2);
    form.services.beeper.Beep();
  }
}

}  // namespace

void MinZ_Change(Form1& form) {
  RangeFieldChange(form, form.MinZ);
}
void MaxZ_Change(Form1& form) {
  RangeFieldChange(form, form.MaxZ);
}
void MinZ_GotFocus(Form1& form) {
  form.MinZ.SelectAll();
}
void MaxZ_GotFocus(Form1& form) {
  form.MaxZ.SelectAll();
}

}  // namespace kestrune
