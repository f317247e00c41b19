#pragma once

#include <QAccessible>
#include <QString>

class QLineEdit;
class QWidget;

namespace kestrune {

/// Gives `widget` this role on the accessibility bus instead of the one Qt picks for its class:
/// screen readers take a plain QFrame for a window of its own, and a top-level QWidget for a
/// filler, and then speak nothing of the controls inside. Holds whenever it is called, even after
/// the widget's interface was first asked for.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

/// Call as `field` takes the focus, before it handles that. Until the bus has been told of the
/// field's focus, the changes of its selection and caret are held back, and told after it: a
/// screen reader that hears of the selection first takes the field as focused already and reads
/// the selected text alone, not the field's label and role. Nothing is held while no screen reader
/// listens.
void TellFocusBeforeText(QLineEdit* field);

/// Has a screen reader say `text` at once, on behalf of `widget`: with Qt 6.8 or later as an
/// announcement; before it, as a notification that appears (a hidden label of the window).
void Announce(QWidget* widget, const QString& text);

/// Tells a screen reader the text `field` now holds, after it corrected what the user typed.
void AnnounceCorrectedText(QLineEdit* field);

/// While it lives, the bus is not told of events of this type on `widget` (its focus, a change of
/// its description). Quiet scopes and held fields may overlap and end in any order.
class Quiet final {
 public:
  Quiet(QWidget* widget, QAccessible::Event type);
  ~Quiet();
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  int id_ = 0;  // its rule; 0 while no screen reader listens
};

}  // namespace kestrune
