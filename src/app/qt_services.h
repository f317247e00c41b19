#pragma once

#include "runtime/beep.h"
#include "runtime/message_box.h"
#include "runtime/screen.h"

class QWidget;

namespace kestrune {

/// Toolkit settings the window relies on; call before the QApplication is made.
void PrepareToolkit();

/// A modal QMessageBox with no icon, one OK button and the prompt as plain text.
class QtMessageBox final : public MessageBox {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }
  void MsgOk(const std::string& prompt, const std::string& title) override;

 private:
  QWidget* parent_ = nullptr;
};

class QtBeeper final : public Beeper {
 public:
  void Beep() override;
};

/// The primary screen; twips per pixel from its logical dots per inch.
class QtScreen final : public Screen {
 public:
  float TwipsPerPixelX() override;
  float TwipsPerPixelY() override;
  float Width() override;
  float Height() override;
};

}  // namespace kestrune
