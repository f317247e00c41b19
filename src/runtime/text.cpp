/*
 * Counts and cuts UTF-8 texts by code point. A byte starts a character unless its top two bits are
 * 10. ByteOffset walks those lead bytes, and the cut helpers slice at the offset it finds.
 */
#include "runtime/text.h"

namespace kestrune {
namespace {

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

}  // namespace

std::size_t CharCount(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) {
    if (!IsContinuation(c)) ++n;
  }
  return n;
}

std::size_t ByteOffset(std::string_view text, std::size_t chars) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuation(text[i])) {
      if (seen == chars) return i;
      ++seen;
    }
  }
  return text.size();
}

std::string LeftChars(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, ByteOffset(text, n)));
}

std::string RightChars(std::string_view text, std::size_t n) {
  const std::size_t total = CharCount(text);
  // Asking for all the characters or more returns the whole text.
  if (n >= total) return std::string(text);
  return std::string(text.substr(ByteOffset(text, total - n)));
}

}  // namespace kestrune
