#pragma once

// What a person sees of a window, measured from its picture as WCAG 2.2 measures it: the
// contrast of texts against their background, and of control edges and the focus against the
// window.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace kestrune::testing {

// WCAG 2.2's relative luminance and contrast ratio.
inline double Luminance(QRgb rgb) {
  auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

inline double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of the rectangle have: a control's background, or the window's.
inline QRgb Background(const QImage& image, const QRect& rect) {
  std::map<QRgb, int> counts;
  const QRect inside = rect & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000];
  }
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

// A text's contrast: its strongest ink against the background around it (edges of the glyphs
// are blends of the two).
inline double TextContrast(const QImage& image, const QRect& rect) {
  const QRgb background = Background(image, rect);
  double best = 1;
  const QRect inside = rect & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      best = std::max(best, Contrast(image.pixel(x, y), background));
    }
  }
  return best;
}

// Where anything differs from the background by more than the ratio inside the rectangle.
inline QRect Drawn(const QImage& image, const QRect& rect, QRgb background, double ratio) {
  QRect drawn;
  const QRect inside = rect & image.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (Contrast(image.pixel(x, y), background) > ratio) drawn |= QRect(x, y, 1, 1);
    }
  }
  return drawn;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 1;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// A control's edge against the window: on each side of what is drawn, the strongest of its
// outermost lines (the middle of each, as corners are rounded), by its median pixel; the edge is
// as weak as its weakest side.
inline double EdgeContrast(const QImage& image, const QRect& rect, QRgb window, int thickness) {
  const QRect drawn = Drawn(image, rect, window, 1.1);
  if (drawn.width() < 6 || drawn.height() < 6) return 1;
  auto line = [&](QPoint start, QPoint step, int length) {
    std::vector<double> values;
    for (int i = length / 5; i < length - length / 5; ++i) {
      values.push_back(Contrast(image.pixel(start + step * i), window));
    }
    return Median(values);
  };
  const QPoint right(1, 0), down(0, 1);
  double top = 1, bottom = 1, left = 1, side = 1;
  for (int d = 0; d < thickness; ++d) {
    top = std::max(top, line(drawn.topLeft() + down * d, right, drawn.width()));
    bottom = std::max(bottom, line(drawn.bottomLeft() - down * d, right, drawn.width()));
    left = std::max(left, line(drawn.topLeft() + right * d, down, drawn.height()));
    side = std::max(side, line(drawn.topRight() - right * d, down, drawn.height()));
  }
  return std::min({top, bottom, left, side});
}

// The focus: the pixels near a control's outline (a frame, a dotted rectangle a little inside it,
// or in a field without either the selected text it takes with the focus) that change when it
// takes the focus, by their median contrast against the window; fewer than a quarter of the
// outline's length is no focus to be seen (1).
inline double FocusContrast(const QImage& focused, const QImage& unfocused, const QRect& rect,
                            QRgb window, int thickness) {
  const QRect inside = rect & focused.rect();
  const int band = 2 * thickness + 2;
  const QRect core = inside.adjusted(band, band, -band, -band);
  std::vector<double> changed;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (core.contains(x, y) || focused.pixel(x, y) == unfocused.pixel(x, y)) continue;
      changed.push_back(Contrast(focused.pixel(x, y), window));
    }
  }
  if (2 * static_cast<int>(changed.size()) < inside.width() + inside.height()) return 1;
  return Median(changed);
}

}  // namespace kestrune::testing
