#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace kestrune {

class Control;
class Form1;
class TextBox;
class WebStore;

/// The DOM binding of the form state: what the window is for the desktop. Every write of the form
/// state is shown in the page at once (through the page's script); the page's events come in by
/// the controls' element ids, which are the controls' names ("MinZ", "OK", "Z3"). Observers and
/// the refresh and close callbacks it sets are cleared when it goes.
class FormPage {
 public:
  FormPage(Form1& form, WebStore& store);
  ~FormPage();
  FormPage(const FormPage&) = delete;
  FormPage& operator=(const FormPage&) = delete;

  /// Shows every control as the form state holds it now: captions, texts, values, enabled flags.
  void ShowAll();
  /// The focus to the form's first focus (the first enabled control of its focus order).
  void FocusFirstEnabled();
  /// The form's next focus after `id` (Tab; step -1: before it, Shift+Tab), by its id; from
  /// outside the form the first (the last); "" when none is enabled.
  std::string NextFocus(const std::string& id, int step) const;
  /// The button whose access key (Alt with the letter after its caption's "&") is `key`, in
  /// either case; "" for none.
  static std::string AccessKey(const std::string& key);

  /// A user's edit of a text field: its new text and the caret (in characters). The field shows
  /// what its handler kept; a correction beeps (the handler) and is told to a screen reader.
  void Edit(const std::string& id, const std::string& text, std::size_t caret);
  /// The control took the focus in the page.
  void Focus(const std::string& id);
  /// A click, Enter on OK, Esc on Exit, or an access key. A draw waits for its message and
  /// lets the page paint between its rolling passes.
  void Press(const std::string& id);
  /// The user toggled a check box.
  void Toggle(const std::string& id);
  /// Writes the inputs to the store, as the close does; false when the browser refused a write.
  bool Save();

 private:
  struct Entry {
    const char* id;
    Control* control;
  };

  Control* Find(const std::string& id) const;
  void ShowText(const char* id, const TextBox& box) const;
  void UpdateSpeech();

  Form1& form_;
  WebStore& store_;
  std::vector<Entry> controls_;
  const TextBox* inEdit_ = nullptr;  // the field whose user edit the form state is handling
  bool painted_ = false;             // a draw repainted the slots during the current event
  std::array<std::string, 10> slotNames_;
  std::string seriesName_;
};

}  // namespace kestrune
