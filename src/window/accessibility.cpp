#include "window/accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace kestrune {
namespace {

const char* const kRoleProperty = "kestruneAccessibleRole";
const char* const kPlaceholder = "__";

QAccessibleInterface* RoleFactory(const QString& /*className*/, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  const QVariant role = object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object),
                               static_cast<QAccessible::Role>(role.toInt()));
}

// The field whose text and caret changes are held back until its focus has been told, what was
// held, and the handler that was installed before ours.
QPointer<QLineEdit> heldField;
bool heldSelection = false;
bool heldCaret = false;
QAccessible::UpdateHandler previousHandler = nullptr;

void Forward(QAccessibleEvent* event);

void Release() {
  if (heldField.isNull() && !heldSelection && !heldCaret) return;
  QLineEdit* field = heldField;
  const bool selection = heldSelection;
  const bool caret = heldCaret;
  heldField = nullptr;
  heldSelection = heldCaret = false;
  QAccessible::installUpdateHandler(previousHandler);
  previousHandler = nullptr;
  if (field == nullptr) return;
  // The field's selection and caret as they are now; what came between was never heard.
  if (selection) {
    QAccessibleTextSelectionEvent told(field, field->selectionStart(), field->selectionEnd());
    told.setCursorPosition(field->cursorPosition());
    QAccessible::updateAccessibility(&told);
  }
  if (caret) {
    QAccessibleTextCursorEvent told(field, field->cursorPosition());
    QAccessible::updateAccessibility(&told);
  }
}

void HoldingHandler(QAccessibleEvent* event) {
  if (event->object() != heldField.data() || heldField.isNull()) {
    Forward(event);
    return;
  }
  switch (event->type()) {
    case QAccessible::TextSelectionChanged:
      heldSelection = true;
      return;
    case QAccessible::TextCaretMoved:
      heldCaret = true;
      return;
    case QAccessible::Focus:
      Forward(event);
      Release();
      return;
    default:
      Forward(event);
  }
}

void Forward(QAccessibleEvent* event) {
  QAccessible::installUpdateHandler(previousHandler);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(HoldingHandler);
}

bool ShowsANumber(const std::string& caption) {
  return !caption.empty() && caption != kPlaceholder;
}

}  // namespace

QString SlotSpeech(int index, const std::string& caption) {
  const QString shown = ShowsANumber(caption) ? QString::fromStdString(caption) : "leer";
  return QString("Zahl %1: %2").arg(index + 1).arg(shown);
}

QString SeriesSpeech(const std::vector<std::string>& captions) {
  QStringList numbers;
  for (const std::string& caption : captions) {
    if (ShowsANumber(caption)) numbers << QString::fromStdString(caption);
  }
  return "Gezogen: " + (numbers.isEmpty() ? QString("keine") : numbers.join(", "));
}

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
  static const bool installed = [] {
    QAccessible::installFactory(RoleFactory);
    return true;
  }();
  (void)installed;
  widget->setProperty(kRoleProperty, static_cast<int>(role));
  // Qt keeps a widget's interface once something has asked for it (some Qt versions do so as soon
  // as the window title is set), and that one still has the role Qt picked: it is dropped, and
  // the next request makes one with this role.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  if (face != nullptr && face->role() != role) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
  }
}

void Announce(QWidget* widget, const QString& text) {
  if (!QAccessible::isActive()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent announcement(widget, text);
  QAccessible::updateAccessibility(&announcement);
#else
  // A notification that appears is read out at once: a hidden label of the window, told as
  // shown whenever there is something to say.
  const char* const kNoticeName = "Notice";
  auto* notice = widget->window()->findChild<QLabel*>(kNoticeName);
  if (notice == nullptr) {
    notice = new QLabel(widget->window());
    notice->setObjectName(kNoticeName);
    notice->hide();
    SetAccessibleRole(notice, QAccessible::Notification);
  }
  notice->setText(text);
  notice->setAccessibleName(text);
  QAccessibleEvent shown(notice, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
#endif
}

void AnnounceCorrectedText(QLineEdit* field) {
  Announce(field, field->text().isEmpty() ? QString("leer") : field->text());
}

namespace {

QWidget* quietWidget = nullptr;
QAccessible::Event quietType = QAccessible::Focus;
QAccessible::UpdateHandler beforeQuiet = nullptr;

void QuietHandler(QAccessibleEvent* event) {
  if (event->object() == quietWidget && event->type() == quietType) return;
  QAccessible::installUpdateHandler(beforeQuiet);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(QuietHandler);
}

}  // namespace

Quiet::Quiet(QWidget* widget, QAccessible::Event type) {
  if (!QAccessible::isActive() || quietWidget != nullptr) return;
  quietWidget = widget;
  quietType = type;
  beforeQuiet = QAccessible::installUpdateHandler(QuietHandler);
}

Quiet::~Quiet() {
  if (quietWidget == nullptr) return;
  QAccessible::installUpdateHandler(beforeQuiet);
  quietWidget = nullptr;
  beforeQuiet = nullptr;
}

void TellFocusBeforeText(QLineEdit* field) {
  if (!QAccessible::isActive() || !heldField.isNull()) return;
  heldField = field;
  previousHandler = QAccessible::installUpdateHandler(HoldingHandler);
  // Should the focus never be told (it moved on at once), nothing stays held past this event.
  QTimer::singleShot(0, [] { Release(); });
}

}  // namespace kestrune
