/*
 * Reports the primary screen's size and pixel density in twips, at 1440 to the inch, for the
 * window's measurements. When there is no primary screen, the sizes are 0.
 */
#include "platform/qt_screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace kestrune {
namespace {

constexpr float kTwipsPerInch = 1440.0F;

QScreen* Primary() {
  return QGuiApplication::primaryScreen();
}

float TwipsPerPixel(qreal dotsPerInch) {
  // A screen that reports nothing sensible is taken as the usual 96 dots per inch.
  if (!(dotsPerInch > 0)) dotsPerInch = 96;
  // At 96 dots per inch a pixel is 15 twips, and at 144 it is 10.
  return kTwipsPerInch / static_cast<float>(dotsPerInch);
}

}  // namespace

float QtScreen::TwipsPerPixelX() {
  return TwipsPerPixel(Primary() ? Primary()->logicalDotsPerInchX() : 0);
}

float QtScreen::TwipsPerPixelY() {
  return TwipsPerPixel(Primary() ? Primary()->logicalDotsPerInchY() : 0);
}

float QtScreen::Width() {
  return Primary() ? static_cast<float>(Primary()->geometry().width()) * TwipsPerPixelX() : 0;
}

float QtScreen::Height() {
  return Primary() ? static_cast<float>(Primary()->geometry().height()) * TwipsPerPixelY() : 0;
}

}  // namespace kestrune
