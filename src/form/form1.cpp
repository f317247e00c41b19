/*
 * Builds the window state: every slot caption starts as "00" and the focusable controls share the
 * focused_ slot. NextFocus walks focusOrder as a ring, and Unload closes only once.
 */
#include "form/form1.h"

#include <cstddef>

namespace kestrune {

Form1::Form1(Services services) : services(services) {
  for (Label& slot : Z) slot.SetCaption("00");
  Control* const focusable[] = {&Frame1, &MinZ, &MaxZ, &STX, &DPP, &SOC, &SO, &OK, &EX};
  for (Control* control : focusable) control->AttachFocus(&focused_);
}

Control* Form1::NextFocus(const Control* from, bool forward) const {
  const auto count = static_cast<std::ptrdiff_t>(focusOrder.size());
  std::ptrdiff_t at = forward ? -1 : count;  // from outside the order: the first, or the last
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    if (focusOrder[static_cast<std::size_t>(i)] == from) at = i;
  }
  for (std::ptrdiff_t step = 1; step <= count; ++step) {
    // The second modulo keeps a backward step from going negative: from OK (0) with Shift+Tab,
    // (0-1)%8 is -1, then (-1+8)%8 is 7, which is DPP.
    const std::ptrdiff_t i = ((at + (forward ? step : -step)) % count + count) % count;
    Control* candidate = focusOrder[static_cast<std::size_t>(i)];
    if (candidate->Enabled()) return candidate;
  }
  return nullptr;
}

void Form1::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  if (onUnload) onUnload();
  if (onClosed) onClosed();
}

}  // namespace kestrune
