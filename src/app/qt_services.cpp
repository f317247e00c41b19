#include "app/qt_services.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QString>

namespace kestrune {
namespace {

constexpr float kTwipsPerInch = 1440.0F;

QScreen* Primary() {
  return QGuiApplication::primaryScreen();
}

float TwipsPerPixel(qreal dotsPerInch) {
  // A screen that reports nothing sensible is taken as the usual 96 dots per inch.
  if (!(dotsPerInch > 0)) dotsPerInch = 96;
  return kTwipsPerInch / static_cast<float>(dotsPerInch);
}

}  // namespace

void PrepareToolkit() {
  // On X11, Qt's shared-memory backing store waits for the X server after every flush; the slot
  // frame repaints many times within one draw, and for so small a window sending the pixels is
  // cheaper than that wait. A user's own setting wins.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
}

void QtMessageBox::MsgOk(const std::string& prompt, const std::string& title) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                  QString::fromStdString(prompt), QMessageBox::Ok, parent_);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtBeeper::Beep() {
  QApplication::beep();
}

float QtScreen::TwipsPerPixelX() {
  return TwipsPerPixel(Primary() ? Primary()->logicalDotsPerInchX() : 0);
}

float QtScreen::TwipsPerPixelY() {
  return TwipsPerPixel(Primary() ? Primary()->logicalDotsPerInchY() : 0);
}

float QtScreen::Width() {
  return Primary() ? static_cast<float>(Primary()->geometry().width()) * TwipsPerPixelX() : 0;
}

float QtScreen::Height() {
  return Primary() ? static_cast<float>(Primary()->geometry().height()) * TwipsPerPixelY() : 0;
}

}  // namespace kestrune
