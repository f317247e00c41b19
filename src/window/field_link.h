#pragma once

#include <QValidator>

class QLineEdit;

namespace kestrune {

class TextBox;

/// Links a text box of the form state to its QLineEdit. Every user edit (typing, deleting,
/// pasting, cutting, undo, drag and drop) reaches validate() before the line edit lays the text
/// out: the form state's change handler runs there, and the line edit takes on the text and caret
/// that the handler left. A megabyte paste is thus never laid out, only the two characters kept.
/// Every write of the form state to the text box is shown at once. Owned by the line edit.
class FieldLink final : public QValidator {
 public:
  FieldLink(TextBox& box, QLineEdit* edit);
  ~FieldLink() override;
  FieldLink(const FieldLink&) = delete;
  FieldLink& operator=(const FieldLink&) = delete;

  State validate(QString& input, int& position) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paste(const QString& clip);
  void Show() const;
  void TellCorrection() const;

  TextBox& box_;
  QLineEdit* edit_;
  mutable bool inEdit_ = false;     // the form state is handling a user edit of this box
  mutable bool mirroring_ = false;  // the line edit is being given the form state's text
  mutable bool corrected_ = false;  // the last user edit was changed by the form state
};

}  // namespace kestrune
