/*
 * Picks the sans-serif family the window is drawn in from the installed families, and finds the
 * largest point size, stepping down from a given size, at which every caption fits the room its
 * control gives it.
 */
#include "window/window_font.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace kestrune {
namespace {

constexpr qreal kSmallestSize = 6.0;
constexpr qreal kSizeStep = 0.5;

}  // namespace

QString SansFamily() {
  const QStringList installed = QFontDatabase::families();
  for (const char* family : {"Arial", "Liberation Sans", "Arimo"}) {
    if (installed.contains(family)) return family;
  }
  return "Arial";  // none of them: the font machinery picks its nearest
}

qreal FittingPointSize(QFont font, qreal largest, const std::vector<CaptionRoom>& captions) {
  // From 7.5 the loop tries 7.5, 7.0 and 6.5 only; 6.0 is not above the smallest size, so when
  // none of those fits, 6 is returned without being measured.
  for (qreal size = largest; size > kSmallestSize; size -= kSizeStep) {
    font.setPointSizeF(size);
    const QFontMetrics metrics(font);
    bool fits = true;
    for (const CaptionRoom& caption : captions) {
      fits = fits && metrics.horizontalAdvance(caption.text) + caption.extra <= caption.width;
    }
    if (fits) return size;
  }
  return kSmallestSize;
}

}  // namespace kestrune
