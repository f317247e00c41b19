#include "window/accessibility.h"

#include <QAccessibleWidget>
#include <QStringList>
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

}  // namespace kestrune
