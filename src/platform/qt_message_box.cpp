#include "platform/qt_message_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace kestrune {
namespace {

constexpr int kBoxMargins = 100;  // pixels beside the prompt: the box's own margins and frame

// QMessageBox breaks a prompt wider than half the screen (or 500 pixels) into lines of its own
// choosing; a prompt label at least as wide as its text keeps it on one line, as far as the
// screen allows.
void KeepOnOneLine(QMessageBox& box, const QWidget* parent) {
  auto* label = box.findChild<QLabel*>("qt_msgbox_label");
  if (label == nullptr) return;
  const int text = label->fontMetrics().horizontalAdvance(label->text()) + 1;
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  const int room = screen != nullptr ? screen->availableGeometry().width() - kBoxMargins : text;
  label->setMinimumWidth(qMin(text, room));
}

}  // namespace

void QtMessageBox::MsgOk(const std::string& prompt, const std::string& title) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                  QString::fromStdString(prompt), QMessageBox::Ok, parent_);
  box.setTextFormat(Qt::PlainText);
  KeepOnOneLine(box, parent_);
  box.exec();
}

}  // namespace kestrune
