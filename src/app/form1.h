#pragma once

#include <array>
#include <functional>
#include <string>

#include "app/controls.h"
#include "runtime/beep.h"
#include "runtime/clock.h"
#include "runtime/generator.h"
#include "runtime/message_box.h"
#include "runtime/screen.h"
#include "runtime/settings_store.h"

namespace kestrune {

/// Everything outside the window that the handlers use; tests pass scripted versions.
struct Services {
  Clock& clock;
  Generator& generator;
  SettingsStore& store;
  MessageBox& messages;
  Beeper& beeper;
  Screen& screen;
};

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

/// The window's outer place and size in twips, and its state.
class WindowGeometry {
 public:
  float Top() const { return top_; }
  float Left() const { return left_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  WindowState State() const { return state_; }

  /// Moves the window; announced so the real window follows at once.
  void SetTop(float top);
  void SetLeft(float left);

  /// What the window system reports; the window binding keeps these current.
  void Report(float top, float left, float width, float height, WindowState state);

  std::function<void()> onMove;

 private:
  float top_ = 0;
  float left_ = 0;
  float width_ = 0;
  float height_ = 0;
  WindowState state_ = WindowState::Normal;
};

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
