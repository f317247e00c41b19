#include "form/form1.h"

namespace kestrune {

Form1::Form1(Services services) : services(services) {
  for (Label& slot : Z) slot.SetCaption("00");
  Control* const focusable[] = {&Frame1, &MinZ, &MaxZ, &STX, &DPP, &SOC, &SO, &OK, &EX};
  for (Control* control : focusable) control->AttachFocus(&focused_);
}

void Form1::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  if (onUnload) onUnload();
  if (onClosed) onClosed();
}

}  // namespace kestrune
