#pragma once

#include <cstddef>
#include <string>

#include "form/controls.h"
#include "runtime/text.h"

namespace kestrune::testing {

/// What a user does to a text box: selects from `start` for `length` characters (a caret when
/// the length is 0) and types or pastes `input` over it; an empty input deletes the selection.
inline void Type(TextBox& box, std::size_t start, std::size_t length, const std::string& input) {
  const std::string& text = box.Text();
  const std::size_t from = ByteOffset(text, start);
  const std::size_t to = ByteOffset(text, start + length);
  std::string edited = text.substr(0, from) + input + text.substr(to);
  box.Edit(std::move(edited), start + CharCount(input));
}

/// Pastes over the whole text.
inline void Paste(TextBox& box, const std::string& input) {
  Type(box, 0, CharCount(box.Text()), input);
}

}  // namespace kestrune::testing
