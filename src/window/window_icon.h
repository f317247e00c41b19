#pragma once

#include <QIcon>

namespace kestrune {

/// The program's icon, built into the program as pixels.
QIcon WindowIcon();

}  // namespace kestrune
