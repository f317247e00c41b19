#include "window/accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

const char* const kRoleProperty = "kestruneAccessibleRole";

QAccessibleInterface* RoleFactory(const QString& /*className*/, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  const QVariant role = object->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object),
                               static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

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

// What the window holds back from the accessibility bus, in force while it lives: one update
// handler, installed while there is a rule, and the rules, each by an id. Events that no rule
// takes go on to the handler that was there before (Qt's own, unless another was installed).
class BusRules {
 public:
  static BusRules& Get() {
    static BusRules rules;
    return rules;
  }

  // Events of `type` on `object` are dropped.
  int Silence(QObject* object, QAccessible::Event type) {
    return Add({.object = object, .type = type});
  }

  // `field`'s selection and caret changes wait until its focus has been told, then are told.
  int Hold(QLineEdit* field) {
    for (const Rule& rule : rules_) {
      if (rule.holds && rule.object == field) return 0;  // held already
    }
    return Add({.object = field, .holds = true});
  }

  // Ends a rule; what it held is told now, through the rules that remain.
  void End(int id) {
    const auto it = std::find_if(rules_.begin(), rules_.end(),
                                 [id](const Rule& rule) { return rule.id == id; });
    if (it == rules_.end()) return;
    Rule ended = std::move(*it);
    rules_.erase(it);
    if (rules_.empty() && installed_) {
      installed_ = false;
      QAccessible::installUpdateHandler(previous_);
      previous_ = nullptr;
    }
    auto* field = qobject_cast<QLineEdit*>(ended.object.data());
    if (field == nullptr) return;
    // The field's selection and caret as they are now; what came between was never heard.
    if (ended.heldSelection) {
      QAccessibleTextSelectionEvent told(field, field->selectionStart(), field->selectionEnd());
      told.setCursorPosition(field->cursorPosition());
      QAccessible::updateAccessibility(&told);
    }
    if (ended.heldCaret) {
      QAccessibleTextCursorEvent told(field, field->cursorPosition());
      QAccessible::updateAccessibility(&told);
    }
  }

 private:
  struct Rule {
    QPointer<QObject> object;
    QAccessible::Event type = QAccessible::Focus;  // what a silencing rule drops
    bool holds = false;                            // a hold, not a silencing rule
    bool heldSelection = false;
    bool heldCaret = false;
    int id = 0;
  };

  int Add(Rule rule) {
    rule.id = ++lastId_;
    rules_.push_back(rule);
    if (!installed_) {
      installed_ = true;
      previous_ = QAccessible::installUpdateHandler(&BusRules::Handle);
    }
    return rule.id;
  }

  static void Handle(QAccessibleEvent* event) { Get().Apply(event); }

  void Apply(QAccessibleEvent* event) {
    int released = 0;
    for (Rule& rule : rules_) {
      if (rule.object.isNull() || rule.object != event->object()) continue;
      if (!rule.holds) {
        if (rule.type == event->type()) return;
        continue;
      }
      if (event->type() == QAccessible::TextSelectionChanged) {
        rule.heldSelection = true;
        return;
      }
      if (event->type() == QAccessible::TextCaretMoved) {
        rule.heldCaret = true;
        return;
      }
      if (event->type() == QAccessible::Focus) released = rule.id;
    }
    Forward(event);
    if (released != 0) End(released);
  }

  // To the handler before ours; with none, Qt tells the bus itself when no handler is installed.
  void Forward(QAccessibleEvent* event) {
    QAccessible::installUpdateHandler(previous_);
    QAccessible::updateAccessibility(event);
    if (installed_) QAccessible::installUpdateHandler(&BusRules::Handle);
  }

  std::vector<Rule> rules_;
  QAccessible::UpdateHandler previous_ = nullptr;
  bool installed_ = false;
  int lastId_ = 0;
};

}  // namespace

Quiet::Quiet(QWidget* widget, QAccessible::Event type) {
  if (QAccessible::isActive()) id_ = BusRules::Get().Silence(widget, type);
}

Quiet::~Quiet() {
  BusRules::Get().End(id_);
}

void TellFocusBeforeText(QLineEdit* field) {
  if (!QAccessible::isActive()) return;
  const int id = BusRules::Get().Hold(field);
  if (id == 0) return;
  // Should the focus never be told (it moved on at once), nothing stays held past this event.
  QTimer::singleShot(0, [id] { BusRules::Get().End(id); });
}

}  // namespace kestrune
