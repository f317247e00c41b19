#pragma once

#include "runtime/beeper.h"

namespace kestrune {

/// The toolkit's beep.
class QtBeeper final : public Beeper {
 public:
  void Beep() override;
};

}  // namespace kestrune
