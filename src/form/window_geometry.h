#pragma once

#include <functional>

namespace kestrune {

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

}  // namespace kestrune
