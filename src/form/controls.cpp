/*
 * Implements the control behaviours: each write compares with the current value, stores it,
 * announces the changed property and only then runs the control's handler. TextBox sends SetText
 * and Edit through Store, which limits the caret to the character count.
 */
#include "form/controls.h"

#include <algorithm>

#include "runtime/text.h"

namespace kestrune {

void Control::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Announce(Property::Enabled);
}

void Control::SetFocus() {
  // A control never attached to a focus slot still announces, but HasFocus stays false.
  if (focus_ != nullptr) *focus_ = this;
  Announce(Property::Focus);
}

void TextBox::Store(std::string text, std::size_t caret) {
  text_ = std::move(text);
  selStart_ = std::min(caret, CharCount(text_));
  selLength_ = 0;
  Announce(Property::Text);
  // The handler's own writes land here again, nested, before this write returns.
  if (onChange) onChange();
}

void TextBox::SetText(std::string text) {
  if (text == text_) return;
  const std::size_t end = CharCount(text);
  Store(std::move(text), end);
}

void TextBox::Edit(std::string text, std::size_t caret) {
  // An edit that leaves the text unchanged only moves the caret, and no change handler runs.
  if (text == text_) {
    selStart_ = std::min(caret, CharCount(text_));
    selLength_ = 0;
    Announce(Property::Selection);
    return;
  }
  Store(std::move(text), caret);
}

void TextBox::SetSelStart(std::size_t start) {
  selStart_ = std::min(start, CharCount(text_));
  selLength_ = 0;
  Announce(Property::Selection);
}

void TextBox::SetSelLength(std::size_t length) {
  // selStart_ is never past the end, so this cannot wrap: with 5 characters, caret 3 and length 9,
  // the selection is 2.
  selLength_ = std::min(length, CharCount(text_) - selStart_);
  Announce(Property::Selection);
}

void TextBox::SelectAll() {
  SetSelStart(0);
  SetSelLength(CharCount(text_));
}

void TextBox::GotFocus() {
  if (onGotFocus) onGotFocus();
}

void CheckBox::SetValue(int value) {
  if (value == value_) return;
  value_ = value;
  Announce(Property::Value);
  if (onClick) onClick();
}

void Button::Press() {
  if (Enabled() && onClick) onClick();
}

void Label::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Announce(Property::Caption);
}

}  // namespace kestrune
