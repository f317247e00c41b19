#include "window/window_icon.h"

#include <QImage>
#include <QPixmap>

namespace kestrune {
namespace {

// The window icon's pixels, built in the form Qt keeps them in: reading an image file would bring
// an image reader (and, with its format guessed, every image plugin there is) and a conversion
// into memory before the window shows.
constexpr int kIconSize = 64;
constexpr QRgb kIconPixels[kIconSize * kIconSize] = {
#include "window/window_icon_pixels.inc"
};

}  // namespace

QIcon WindowIcon() {
  const QImage image(reinterpret_cast<const uchar*>(kIconPixels), kIconSize, kIconSize,
                     QImage::Format_ARGB32_Premultiplied);
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace kestrune
