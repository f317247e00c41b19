#pragma once

#include <cstdint>
#include <functional>

namespace kestrune {

enum class WindowState : std::uint8_t { Normal = 0, Minimized = 1, Maximized = 2 };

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

  /// Whether the program can put its window where it wants: not so on Wayland, where the
  /// compositor places windows and the positions a client is told are not where it stands.
  bool Placeable() const { return placeable_; }
  void SetPlaceable(bool placeable) { placeable_ = placeable; }

  /// Where the start-up placement was asked to put the window, before it was pulled back onto
  /// the screen; kept so the pull-back can be done again once the window has its frame.
  void Request(float top, float left);
  bool Requested() const { return requested_; }
  float RequestedTop() const { return requestedTop_; }
  float RequestedLeft() const { return requestedLeft_; }

  /// The window system has framed the window: its outer size is now known. Runs onFramed.
  void Framed() const {
    if (onFramed) onFramed();
  }

  std::function<void()> onMove;
  std::function<void()> onFramed;

 private:
  float top_ = 0;
  float left_ = 0;
  float width_ = 0;
  float height_ = 0;
  WindowState state_ = WindowState::Normal;
  bool placeable_ = true;
  bool requested_ = false;
  float requestedTop_ = 0;
  float requestedLeft_ = 0;
};

}  // namespace kestrune
