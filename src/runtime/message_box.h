#pragma once

#include <string>

namespace kestrune {

/// A modal message with one OK button and no icon; returns when the user closes it.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void MsgOk(const std::string& prompt, const std::string& title) = 0;
};

}  // namespace kestrune
