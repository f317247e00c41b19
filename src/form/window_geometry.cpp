/*
 * Stores the window's place and size. Only SetTop and SetLeft run onMove, so values from Report or
 * Request never move the real window.
 */
#include "form/window_geometry.h"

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

void WindowGeometry::Request(float top, float left) {
  requested_ = true;
  requestedTop_ = top;
  requestedLeft_ = left;
}

}  // namespace kestrune
