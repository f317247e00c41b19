#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "window/german_texts.h"
#include "window/window_font.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kestrune {

class Button;
class CheckBox;
class Control;
class Form1;
class TextBox;

/// Shows Form1 as a real window. The form state stays the only truth: user input goes to it
/// (which runs the handlers), and every property it writes is mirrored to its widget at once,
/// with the widget's signals blocked so that nothing echoes back.
class FormWindow final : public QWidget {
 public:
  FormWindow(Form1& form, float tppX, float tppY);
  ~FormWindow() override;

  /// Gives the focus to the form's first focus (the first enabled control of its focus order).
  void FocusFirstEnabled();

  QWidget* SlotFrame() const;

  /// Tells the form state where the window stands, how big it is with its frame, and its state.
  void ReportGeometry();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void WatchForFrame();
  // Building and laying out the controls (form_window_controls.cpp).
  void BuildControls();
  QRect Pixels(int left, int top, int width, int height) const;
  std::vector<CaptionRoom> CaptionRooms() const;
  QFrame* AddFrame(const char* name, int left, int top, int width, int height);
  void AddSlots();
  QLabel* AddLabel(const char* name, const char* text, QRect place);
  void AddEdit(const char* name, TextBox& box, QLabel* label, QRect place);
  QPushButton* AddButton(const char* name, const char* text, Button& button, QRect place);
  void BindCheckBox(CheckBox& box, QCheckBox* widget);
  void BindButton(Button& button, QPushButton* widget);
  // Keyboard and focus (form_window_keys.cpp).
  void SetUpFocus();
  void OnFocusChanged(QWidget* now);
  void ReturnFocus(const Control& control, QWidget* widget);
  QWidget* WidgetOf(const Control* control) const;
  const Control* ControlOf(const QWidget* widget) const;
  static bool IsEnter(const QKeyEvent& event);
  void PressEnter(const QKeyEvent& event);
  // What a screen reader is told (form_window_speech.cpp).
  void ScheduleAccessibleUpdate();
  void UpdateAccessibleTexts();
  void AnnounceSeries();

  Form1& form_;
  QString family_;  // of every font in the window
  float tppX_;
  float tppY_;
  std::array<QFrame*, 3> frames_{};
  std::vector<std::pair<Control*, QWidget*>> controls_;  // every control that takes the focus
  std::vector<Control*> observed_;                       // the controls whose observer is ours
  QMetaObject::Connection focusConnection_;
  QTimer* frameWatch_ = nullptr;
  std::array<QLabel*, 10> slots_{};
  QPushButton* ok_ = nullptr;
  bool accessibleUpdatePending_ = false;
  bool enterHeld_ = false;  // Enter is down: its repeats draw nothing
  GermanForScreenReaders germanForScreenReaders_;
};

}  // namespace kestrune
