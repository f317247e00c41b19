#pragma once

#include <array>
#include <functional>
#include <string>

#include "form/controls.h"
#include "form/services.h"
#include "form/window_geometry.h"

namespace kestrune {

/// The one window's state: its controls with their design-time values and four form-level
/// variables. Handlers read and write it directly; it knows nothing of any toolkit.
class Form1 {
 public:
  static constexpr int kSlots = 10;

  explicit Form1(Services services);
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  /// The slots Z(0)..Z(9), left to right.
  std::array<Label, kSlots> Z;
  Frame Frame1;
  TextBox MinZ{"0"};
  TextBox MaxZ{"99"};
  TextBox STX{"10"};
  CheckBox DPP;
  CheckBox SOC;
  Button SO;
  Button OK;
  Button EX;

  std::string RegApp;
  std::string RegSec;
  // Twips per pixel as the screen reports them, single precision like every window length.
  float TppX = 0;
  float TppY = 0;

  WindowGeometry window;
  Services services;

  /// The controls that take the focus, in the order Tab goes through them.
  const std::array<Control*, 8> focusOrder{&OK, &SOC, &SO, &EX, &MinZ, &MaxZ, &STX, &DPP};
  /// The enabled control after `from` in the focus order (`forward`, Tab) or before it
  /// (Shift+Tab), round from the end; from null or a control outside the order, the first (the
  /// last). Null when none is enabled.
  Control* NextFocus(const Control* from, bool forward) const;
  /// The control that takes the focus when the window opens: the first enabled one, or null.
  Control* FirstFocus() const { return NextFocus(nullptr, true); }

  /// The control that has the focus, or null.
  const Control* Focused() const { return focused_; }

  /// Closes the window: runs the unload handler once, then tells the window to go.
  void Unload();
  bool Unloaded() const { return unloaded_; }

  std::function<void()> onUnload;
  std::function<void()> onClosed;

 private:
  Control* focused_ = nullptr;
  bool unloaded_ = false;
};

}  // namespace kestrune
