#pragma once

#include "app/controls.h"
#include "runtime/text.h"

namespace kestrune {

/// Selects the whole text, so that the next key typed replaces it.
inline void SelectAll(TextBox& field) {
  field.SetSelStart(0);
  field.SetSelLength(CharCount(field.Text()));
}

}  // namespace kestrune
