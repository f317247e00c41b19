/*
 * Moving the window through SetTop or SetLeft calls onMove, while Report only records what the
 * window system says, without announcing it. Form1 starts every slot at "00" and links its
 * focusable controls to one focus pointer.
 */
#include "app/form1.h"

namespace kestrune {

void WindowGeometry::SetTop(float top) {
  top_ = top;
  if (onMove) onMove();
}

void WindowGeometry::SetLeft(float left) {
  left_ = left;
  if (onMove) onMove();
}

void WindowGeometry::Report(float top, float left, float width, float height, WindowState state) {
  top_ = top;
  left_ = left;
  width_ = width;
  height_ = height;
  state_ = state;
}

Form1::Form1(Services services) : services(services) {
  for (Label& slot : Z) slot.SetCaption("00");
  Control* const focusable[] = {&Frame1, &MinZ, &MaxZ, &STX, &DPP, &SOC, &SO, &OK, &EX};
  for (Control* control : focusable) control->AttachFocus(&focused_);
}

void Form1::Unload() {
  // A second unload does nothing, so neither callback runs twice.
  if (unloaded_) return;
  unloaded_ = true;
  if (onUnload) onUnload();
  if (onClosed) onClosed();
}

}  // namespace kestrune
