#pragma once

namespace kestrune {

/// Toolkit settings the window relies on; call before the QApplication is made.
void PrepareToolkit();

}  // namespace kestrune
