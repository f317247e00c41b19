#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "form/form1.h"
#include "window/accessibility.h"
#include "window/form_window.h"

// Keyboard and focus: the focus order, Enter and Esc from any control, and the focus kept in step
// with the form state.

namespace kestrune {
namespace {

constexpr int kRefocusDelayMs = 100;  // long enough for a screen reader to take in a draw's end

}  // namespace

void FormWindow::SetUpFocus() {
  // The Tab chain is the form's focus order (which the window's own Tab handling follows too).
  QWidget* previous = nullptr;
  for (const Control* control : form_.focusOrder) {
    QWidget* widget = WidgetOf(control);
    widget->setFocusPolicy(Qt::StrongFocus);
    if (previous != nullptr) setTabOrder(previous, widget);
    previous = widget;
  }

  focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

void FormWindow::ReturnFocus(const Control& control, QWidget* widget) {
  // After a draw the focus comes back to OK from the window, where it rested. While a screen
  // reader listens it comes back a moment later, after the slots' names have been told.
  if (QApplication::focusWidget() != this || !QAccessible::isActive()) {
    widget->setFocus(Qt::OtherFocusReason);
    return;
  }
  QTimer::singleShot(kRefocusDelayMs, widget, [this, &control, widget] {
    // Unless the user moved the focus meanwhile.
    if (QApplication::focusWidget() == this && form_.Focused() == &control) {
      widget->setFocus(Qt::OtherFocusReason);
    }
    // The screen reader heard nothing of the focus resting on the window, so nothing of its
    // coming back either: the series is told once, now that the draw has ended.
    AnnounceSeries();
  });
}

void FormWindow::OnFocusChanged(QWidget* now) {
  for (auto& [control, widget] : controls_) {
    if (widget != now) continue;
    if (form_.Focused() == control) return;  // the window came back, or the form moved it here
    control->SetFocus();
    if (auto* box = dynamic_cast<TextBox*>(control)) box->GotFocus();
    return;
  }
}

QWidget* FormWindow::WidgetOf(const Control* control) const {
  for (const auto& [bound, widget] : controls_) {
    if (bound == control) return widget;
  }
  return nullptr;
}

const Control* FormWindow::ControlOf(const QWidget* widget) const {
  for (const auto& [control, bound] : controls_) {
    if (bound == widget) return control;
  }
  return nullptr;
}

void FormWindow::FocusFirstEnabled() {
  if (QWidget* widget = WidgetOf(form_.FirstFocus())) widget->setFocus(Qt::ActiveWindowFocusReason);
}

bool FormWindow::focusNextPrevChild(bool next) {
  QWidget* widget = WidgetOf(form_.NextFocus(ControlOf(focusWidget()), next));
  if (widget == nullptr) return false;
  widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool FormWindow::IsEnter(const QKeyEvent& event) {
  const bool plain = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  return plain && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

void FormWindow::PressEnter(const QKeyEvent& event) {
  // A held Enter draws once: the key's repeats, which pile up while a draw runs no events, are
  // dropped until it is released.
  if (event.isAutoRepeat() && enterHeld_) return;
  enterHeld_ = true;
  form_.OK.Press();  // does nothing while OK is disabled
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  // OK, as the default button, would take Enter itself; it goes the window's way instead.
  if (event->type() == QEvent::KeyPress && IsEnter(*static_cast<QKeyEvent*>(event))) {
    PressEnter(*static_cast<QKeyEvent*>(event));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  if (IsEnter(*event)) {
    PressEnter(*event);
    return;
  }
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && event->key() == Qt::Key_Escape) {
    form_.EX.Press();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FormWindow::keyReleaseEvent(QKeyEvent* event) {
  if (IsEnter(*event) && !event->isAutoRepeat()) enterHeld_ = false;
  QWidget::keyReleaseEvent(event);
}

}  // namespace kestrune
