#include "window/form_window.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWindow>
#include <cmath>

#include "form/captions.h"
#include "form/form1.h"
#include "window/accessibility.h"
#include "window/window_icon.h"

namespace kestrune {
namespace {

constexpr int kFrameWatchStepMs = 10;
constexpr int kFrameWatchSteps = 200;

}  // namespace

FormWindow::FormWindow(Form1& form, float tppX, float tppY)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      form_(form),
      tppX_(tppX > 0 ? tppX : 15),
      tppY_(tppY > 0 ? tppY : 15) {
  SetAccessibleRole(this, QAccessible::Window);
  setWindowTitle(captions::kWindow);
  setWindowIcon(WindowIcon());
  setAccessibleName(captions::kWindow);
  BuildControls();
  SetUpFocus();
  form_.onClosed = [this] { close(); };
  // On Wayland the compositor places the window; the positions Qt reports there are made up.
  form_.window.SetPlaceable(!QGuiApplication::platformName().startsWith("wayland"));
  form_.window.onMove = [this] {
    move(static_cast<int>(std::lround(form_.window.Left() / tppX_)),
         static_cast<int>(std::lround(form_.window.Top() / tppY_)));
  };
  ReportGeometry();
  UpdateAccessibleTexts();
}

FormWindow::~FormWindow() {
  // The children go after this destructor and move the focus as they go.
  disconnect(focusConnection_);
  // The form state outlives this window: stop it from reaching into deleted widgets. The text
  // boxes' links clear their own observers.
  for (Control* control : observed_) control->SetObserver(nullptr);
  form_.Frame1.onRefresh = nullptr;
  form_.onClosed = nullptr;
  form_.window.onMove = nullptr;
  form_.window.SetPlaceable(true);
}

void FormWindow::ReportGeometry() {
  // Until the window system has framed the window its outer size is the client area's; the frame
  // comes after the first show (WatchForFrame).
  const QRect outer = windowHandle() != nullptr ? windowHandle()->frameGeometry() : frameGeometry();
  WindowState state = WindowState::Normal;
  if (isMinimized()) {
    state = WindowState::Minimized;
  } else if (isMaximized()) {
    state = WindowState::Maximized;
  }
  form_.window.Report(static_cast<float>(outer.y()) * tppY_, static_cast<float>(outer.x()) * tppX_,
                      static_cast<float>(outer.width()) * tppX_,
                      static_cast<float>(outer.height()) * tppY_, state);
}

void FormWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (frameWatch_ == nullptr) WatchForFrame();
}

void FormWindow::WatchForFrame() {
  // A window manager frames the window some time after it is mapped and Qt tells nobody when; the
  // frame is looked for until it comes, for two seconds at most (a bare X server never frames).
  frameWatch_ = new QTimer(this);
  frameWatch_->setInterval(kFrameWatchStepMs);
  connect(frameWatch_, &QTimer::timeout, this, [this, ticks = 0]() mutable {
    const bool framed = windowHandle() != nullptr && !windowHandle()->frameMargins().isNull();
    if (framed) {
      ReportGeometry();
      form_.window.Framed();
    }
    if (framed || ++ticks >= kFrameWatchSteps) frameWatch_->stop();
  });
  frameWatch_->start();
}

void FormWindow::moveEvent(QMoveEvent* event) {
  ReportGeometry();
  QWidget::moveEvent(event);
}

void FormWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) ReportGeometry();
  QWidget::changeEvent(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  form_.Unload();  // the close is never refused; a second unload does nothing
  event->accept();
}

}  // namespace kestrune
