#include "app/qt_message_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QString>
#include <QStyle>

namespace kestrune {
namespace {

// QMessageBox breaks a prompt wider than half the screen (or 500 pixels) into lines of its own
// choosing as it is shown. This one keeps the prompt on one line whenever the screen is wide
// enough for it.
class OneLineMessageBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    auto* label = findChild<QLabel*>("qt_msgbox_label");
    if (label == nullptr) return;
    label->setWordWrap(false);
    const int needed = layout()->minimumSize().width();
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const int room = shown != nullptr ? shown->availableGeometry().width() : needed;
    if (needed > room) {
      label->setWordWrap(true);  // a screen too narrow: the lines are Qt's again
      return;
    }
    setFixedSize(qMax(width(), needed), layout()->minimumSize().height());
  }
};

}  // namespace

void QtMessageBox::MsgOk(const std::string& prompt, const std::string& title) {
  OneLineMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                        QString::fromStdString(prompt), QMessageBox::Ok, parent_);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace kestrune
