#pragma once

#include "runtime/conversions.h"

namespace kestrune {

/// The user's number format as the system's locale settings give it (Qt's default locale).
NumberFormat UserNumberFormat();

}  // namespace kestrune
