#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The controls of the window as plain objects, with the window behaviours the handlers rely on:
//  - a text or check box value write that changes the value runs the control's handler at once,
//    nested, before the write returns; a write of an equal value runs nothing;
//  - a selection start past the end is taken as the end, and the length is limited to the text;
//  - a write of a text, caption, value or enabled flag is announced to the control's observer
//    only when it changes something, and before any handler runs, so a window can mirror it at
//    once; focus and selection writes are always announced, equal or not.
namespace kestrune {

enum class Property : std::uint8_t { Text, Selection, Caption, Enabled, Value, Focus };

class Control {
 public:
  using Observer = std::function<void(Property)>;

  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  /// Moves the window's focus to this control.
  void SetFocus();
  bool HasFocus() const { return focus_ != nullptr && *focus_ == this; }

  void SetObserver(Observer observer) { observer_ = std::move(observer); }
  /// Binds the control to the slot where its window keeps the focused control.
  void AttachFocus(Control** focus) { focus_ = focus; }

 protected:
  void Announce(Property property) const {
    if (observer_) observer_(property);
  }

 private:
  bool enabled_ = true;
  Control** focus_ = nullptr;
  Observer observer_;
};

/// Single-line text box. Positions and lengths count characters, not bytes.
class TextBox final : public Control {
 public:
  explicit TextBox(std::string text) : text_(std::move(text)) {}

  const std::string& Text() const { return text_; }
  /// Stores a text that differs from the current one, puts the caret at its end and runs the
  /// change handler nested, before returning. An equal text runs nothing.
  void SetText(std::string text);
  /// A user's edit: the new text with the caret where the user left it, then the change handler
  /// as for SetText.
  void Edit(std::string text, std::size_t caret);

  std::size_t SelStart() const { return selStart_; }
  std::size_t SelLength() const { return selLength_; }
  /// Moves the caret, clearing the selection; a start past the end is taken as the end.
  void SetSelStart(std::size_t start);
  /// Selects from the caret on; the length is limited to the rest of the text.
  void SetSelLength(std::size_t length);

  /// Selects the whole text, so that the next key typed replaces it.
  void SelectAll();

  /// Runs the focus handler; the window calls it when the box receives the focus.
  void GotFocus();

  std::function<void()> onChange;
  std::function<void()> onGotFocus;

 private:
  void Store(std::string text, std::size_t caret);

  std::string text_;
  std::size_t selStart_ = 0;
  std::size_t selLength_ = 0;
};

class CheckBox final : public Control {
 public:
  int Value() const { return value_; }
  /// Stores a value that differs from the current one and runs the click handler nested.
  void SetValue(int value);
  /// A user's click: the value toggles first, then the click handler runs.
  void Toggle() { SetValue(value_ == 0 ? 1 : 0); }

  std::function<void()> onClick;

 private:
  int value_ = 0;
};

class Button final : public Control {
 public:
  /// A click, Enter on the default button or an access key: runs the click handler unless the
  /// button is disabled.
  void Press();

  std::function<void()> onClick;
};

class Label final : public Control {
 public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

 private:
  std::string caption_;
};

/// A frame whose refresh paints its contents at once, inside a running handler.
class Frame final : public Control {
 public:
  void Refresh() const {
    if (onRefresh) onRefresh();
  }

  std::function<void()> onRefresh;
};

}  // namespace kestrune
