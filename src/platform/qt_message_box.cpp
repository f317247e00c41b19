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
// QMessageBox makes itself no wider than the whole screen up to this width, and on wider screens
// than the screen less kNarrowedBy pixels, kWidest at most; what does not fit it clips.
constexpr int kWholeScreenUpTo = 1024;
constexpr int kNarrowedBy = 480;
constexpr int kWidest = 1000;

// The widest prompt label a box on a screen this wide can show.
int PromptRoom(int screenWidth) {
  const int box =
      screenWidth <= kWholeScreenUpTo ? screenWidth : qMin(screenWidth - kNarrowedBy, kWidest);
  return box - kBoxMargins;
}

// QMessageBox breaks a prompt wider than half the screen (or 500 pixels) into lines of its own
// choosing; a prompt label as wide as its text keeps it on one line. A prompt wider than the box
// may grow (a large font) wraps at blanks within that width instead of being cut at its end.
void FitPrompt(QMessageBox& box, const QWidget* parent) {
  auto* label = box.findChild<QLabel*>("qt_msgbox_label");
  if (label == nullptr) return;
  const int text = label->fontMetrics().horizontalAdvance(label->text()) + 1;
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  const int room = screen != nullptr ? PromptRoom(screen->availableGeometry().width()) : text;
  label->setMinimumWidth(qMin(text, room));
  label->setWordWrap(text > room);
}

}  // namespace

void QtMessageBox::MsgOk(const std::string& prompt, const std::string& title) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                  QString::fromStdString(prompt), QMessageBox::Ok, parent_);
  box.setTextFormat(Qt::PlainText);
  FitPrompt(box, parent_);
  box.exec();
}

}  // namespace kestrune
