#pragma once

#include "runtime/screen.h"

namespace kestrune {

/// The primary screen; twips per pixel from its logical dots per inch.
class QtScreen final : public Screen {
 public:
  float TwipsPerPixelX() override;
  float TwipsPerPixelY() override;
  float Width() override;
  float Height() override;
};

}  // namespace kestrune
