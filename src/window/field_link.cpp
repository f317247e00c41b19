#include "window/field_link.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <limits>
#include <memory>
#include <string>

#include "form/controls.h"
#include "runtime/text.h"
#include "window/accessibility.h"
#include "window/german_texts.h"
#include "window/qt_text.h"

namespace kestrune {
namespace {

// Character index (code points) to a QString position (UTF-16 units), and back.
int Utf16Position(const QString& text, std::size_t chars) {
  int position = 0;
  for (std::size_t i = 0; i < chars && position < text.size(); ++i) {
    position += text.at(position).isHighSurrogate() && position + 1 < text.size() ? 2 : 1;
  }
  return position;
}

std::size_t CharPosition(const QString& text, int utf16) {
  return CharCount(text.left(utf16).toStdString());
}

// The paste entry of a line edit's standard menu: named in newer Qt, known by its (translated)
// text in older.
QAction* PasteAction(const QMenu& menu) {
  const QString text = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* action : menu.actions()) {
    if (action->objectName() == "edit-paste" || action->text().section('\t', 0, 0) == text) {
      return action;
    }
  }
  return nullptr;
}

}  // namespace

FieldLink::FieldLink(TextBox& box, QLineEdit* edit) : QValidator(edit), box_(box), edit_(edit) {
  // The handlers limit the text, not the box: it takes a paste of any length.
  edit->setMaxLength(std::numeric_limits<int>::max());
  edit->setValidator(this);
  Show();
  box.SetObserver([this](Property property) {
    if (property == Property::Focus) {
      edit_->setFocus(Qt::OtherFocusReason);
    } else if (!inEdit_) {
      Show();
    }
  });
  // After the line edit has taken the handled text, show the caret the handler set.
  connect(edit, &QLineEdit::textEdited, this, [this] {
    Show();
    TellCorrection();
  });
  edit->installEventFilter(this);
  // The standard menu, with its paste going the fast way too.
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(edit, &QLineEdit::customContextMenuRequested, this, [this](const QPoint& at) {
    UseGermanTranslations();
    std::unique_ptr<QMenu> menu(edit_->createStandardContextMenu());
    if (QAction* paste = PasteAction(*menu)) {
      paste->disconnect();
      connect(paste, &QAction::triggered, this,
              [this] { Paste(QGuiApplication::clipboard()->text()); });
    }
    menu->exec(edit_->mapToGlobal(at));
  });
}

FieldLink::~FieldLink() {
  box_.SetObserver(nullptr);
}

QValidator::State FieldLink::validate(QString& input, int& position) const {
  const std::string text = input.toStdString();
  // Writes from the form state, and checks of the text as it stands, are no user edits.
  if (mirroring_ || text == box_.Text()) return Acceptable;
  inEdit_ = true;
  box_.Edit(text, CharPosition(input, position));
  inEdit_ = false;
  corrected_ = box_.Text() != text;
  input = ToQt(box_.Text());
  position = Utf16Position(input, box_.SelStart());
  return Acceptable;
}

// Pastes are handled here: the line edit's own paste records one undo step per character, which
// for a megabyte costs more than everything else together.
bool FieldLink::eventFilter(QObject* watched, QEvent* event) {
  // Taking the focus selects the field's text (the line edit on Tab, then the got-focus handling)
  // before Qt tells the bus of the focus: the bus hears of the focus first.
  if (event->type() == QEvent::FocusIn) TellFocusBeforeText(edit_);
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
    Paste(QGuiApplication::clipboard()->text());
    return true;
  }
  // The middle button pastes the selection where the window system has one (X11).
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
      clipboard->supportsSelection()) {
    edit_->setCursorPosition(
        edit_->cursorPositionAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    Paste(clipboard->text(QClipboard::Selection));
    return true;
  }
  return QValidator::eventFilter(watched, event);
}

void FieldLink::Paste(const QString& clip) {
  QString text = edit_->text();
  const bool selected = edit_->hasSelectedText();
  const int start = selected ? edit_->selectionStart() : edit_->cursorPosition();
  const int length = selected ? static_cast<int>(edit_->selectedText().size()) : 0;
  text.replace(start, length, clip);
  const std::string edited = text.toStdString();
  if (edited == box_.Text()) return;
  // The pasted text itself is never shown, only what the handler keeps of it.
  inEdit_ = true;
  box_.Edit(edited, CharPosition(text, start + static_cast<int>(clip.size())));
  inEdit_ = false;
  corrected_ = box_.Text() != edited;
  Show();
  TellCorrection();
}

void FieldLink::TellCorrection() const {
  // The field cut back or changed what was typed: a screen reader user hears the text it keeps.
  if (!corrected_) return;
  corrected_ = false;
  AnnounceCorrectedText(edit_);
}

void FieldLink::Show() const {
  const QSignalBlocker block(edit_);
  const QString text = ToQt(box_.Text());
  // An equal setText would still move the caret and drop the selection.
  if (edit_->text() != text) {
    mirroring_ = true;
    edit_->setText(text);
    mirroring_ = false;
  }
  const int start = Utf16Position(text, box_.SelStart());
  const int end = Utf16Position(text, box_.SelStart() + box_.SelLength());
  if (end > start) {
    edit_->setSelection(start, end - start);
  } else if (edit_->hasSelectedText() || edit_->cursorPosition() != start) {
    edit_->setCursorPosition(start);
  }
}

}  // namespace kestrune
