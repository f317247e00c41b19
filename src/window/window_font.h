#pragma once

#include <QFont>
#include <QString>
#include <vector>

namespace kestrune {

/// The sans-serif family the window is drawn in: Arial where it is installed, else its metric
/// twins Liberation Sans or Arimo, chosen once so that the font machinery does not look for a
/// family that is not there.
QString SansFamily();

/// A caption and the room its control gives it, in pixels: `extra` is what the control itself
/// takes beside the text (a check box's square, a button's margins).
struct CaptionRoom {
  QString text;
  int width;
  int extra;
};

/// The largest size from `largest` points down in half points at which every caption fits its
/// room in `font` as it is actually resolved; never below 6 points. The window font starts at 7.5
/// points, the slots' at 12.
qreal FittingPointSize(QFont font, qreal largest, const std::vector<CaptionRoom>& captions);

}  // namespace kestrune
