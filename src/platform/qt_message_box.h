#pragma once

#include "runtime/message_box.h"

class QWidget;

namespace kestrune {

/// A modal QMessageBox with no icon, one OK button and the prompt as plain text.
class QtMessageBox final : public MessageBox {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }
  void MsgOk(const std::string& prompt, const std::string& title) override;

 private:
  QWidget* parent_ = nullptr;
};

}  // namespace kestrune
