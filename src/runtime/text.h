#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Texts are UTF-8. A "character" is one code point, so a cut never splits a letter in two.
namespace kestrune {

/// Number of characters (code points) in a UTF-8 text.
std::size_t CharCount(std::string_view text);

/// The first n characters of a text.
std::string LeftChars(std::string_view text, std::size_t n);

/// The last n characters of a text.
std::string RightChars(std::string_view text, std::size_t n);

/// Byte offset of character index `chars` (clamped to the end).
std::size_t ByteOffset(std::string_view text, std::size_t chars);

}  // namespace kestrune
