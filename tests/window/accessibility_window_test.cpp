// The window as a screen reader sees it, through Qt's accessibility interfaces.
#include <QtGui/private/qguiapplication_p.h>
#include <gtest/gtest.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/window_fixture.h"
#include "window/accessibility.h"

namespace kestrune {
namespace {

using testing::WindowFixture;

QString Spoken(QWidget* widget, QAccessible::Text text = QAccessible::Name) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face != nullptr ? face->text(text) : QString("?");
}

struct SlotCase {
  const char* name;
  const char* caption;
  const char* spoken;
};

std::ostream& operator<<(std::ostream& out, const SlotCase& c) {
  return out << c.name;
}

class SlotSpeechTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotSpeechTest, NameCarriesWhatTheSlotShows) {
  const SlotCase& c = GetParam();
  WindowFixture f;
  f.form.Z[2].SetCaption(c.caption);
  QCoreApplication::processEvents();
  EXPECT_EQ(Spoken(f.Find("Z2")).toStdString(), c.spoken);
}

INSTANTIATE_TEST_SUITE_P(Table, SlotSpeechTest,
                         ::testing::Values(SlotCase{"Number", "42", "Zahl 3: 42"},
                                           SlotCase{"NothingDrawnYet", "00", "Zahl 3: 00"},
                                           SlotCase{"OutsideTheCount", "__", "Zahl 3: leer"},
                                           SlotCase{"Negative", "-5", "Zahl 3: -5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Accessibility, CountChangeAndSortAreToldAtOnce) {
  WindowFixture f;
  f.form.STX.SetText("3");
  QCoreApplication::processEvents();
  EXPECT_EQ(Spoken(f.Find("Z0")), "Zahl 1: 00");
  EXPECT_EQ(Spoken(f.Find("Z3")), "Zahl 4: leer");
  EXPECT_EQ(Spoken(f.Find("OK"), QAccessible::Description), "Gezogen: 00, 00, 00");
  f.form.Z[0].SetCaption("42");
  f.form.Z[1].SetCaption("07");
  f.form.SO.Press();
  QCoreApplication::processEvents();
  EXPECT_EQ(Spoken(f.Find("Z0")), "Zahl 1: 00");
  EXPECT_EQ(Spoken(f.Find("Z2")), "Zahl 3: 42");
  EXPECT_EQ(Spoken(f.Find("Frame1")), "Gezogen: 00, 07, 42");
  f.form.STX.SetText("0");
  QCoreApplication::processEvents();
  EXPECT_EQ(Spoken(f.Find("OK"), QAccessible::Description), "Gezogen: keine");
}

TEST(Accessibility, GroupsAreGroupingsAndTheWindowAWindow) {
  WindowFixture f;
  for (const char* frame : {"Frame1", "Frame2", "Frame3"}) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(f.Find(frame));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Grouping) << frame;
  }
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&f.window);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), "Kestrune  v0.01");
  // The controls stay reachable below their groups.
  QAccessibleInterface* buttons = QAccessible::queryAccessibleInterface(f.Find("Frame3"));
  ASSERT_NE(buttons, nullptr);
  EXPECT_GE(buttons->childCount(), 4);
}

// Some Qt versions make a window's interface as soon as its title is set, before its role is
// given; the role must hold all the same.
TEST(Accessibility, RoleHoldsWhenTheInterfaceWasAskedForFirst) {
  QWidget widget;
  QAccessibleInterface* early = QAccessible::queryAccessibleInterface(&widget);
  ASSERT_NE(early, nullptr);
  ASSERT_NE(early->role(), QAccessible::Window);
  SetAccessibleRole(&widget, QAccessible::Window);
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::Window);
}

// What reaches the accessibility bus while the test runs.
struct BusRecorder {
  struct Event {
    QAccessible::Event type;
    QObject* object;
    bool whileDrawing;
    QString text;  // what it says: an announcement's message, or the name of what is shown
  };
  static inline std::vector<Event> events;
  static inline const Form1* form = nullptr;
  static void Handler(QAccessibleEvent* event) {
    QString text;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
      text = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
    }
#endif
    if (event->type() == QAccessible::ObjectShow && event->accessibleInterface() != nullptr) {
      text = event->accessibleInterface()->text(QAccessible::Name);
    }
    events.push_back(
        {event->type(), event->object(), form != nullptr && !form->OK.Enabled(), text});
  }
  explicit BusRecorder(const Form1* watched = nullptr) {
    events.clear();
    form = watched;
    QAccessible::installUpdateHandler(Handler);
    // What a screen reader's arrival does: Qt tells the bus only while accessibility is active.
    Platform()->setActive(true);
  }
  ~BusRecorder() {
    Platform()->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    form = nullptr;
  }
  static QPlatformAccessibility* Platform() {
    return QGuiApplicationPrivate::platformIntegration()->accessibility();
  }
  int Count(QAccessible::Event type, const QObject* object) const {
    int n = 0;
    for (const Event& event : events) n += event.type == type && event.object == object;
    return n;
  }
  // What the window announced while the recorder listened, in order.
  QStringList Told() const {
    QStringList told;
    for (const auto& event : events) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
      if (event.type == QAccessible::Announcement) told << event.text;
#else
      if (event.type == QAccessible::ObjectShow) told << event.text;
#endif
    }
    return told;
  }
};

TEST(Accessibility, OneSeriesAnnouncementPerDrawAndNoneForItsPasses) {
  WindowFixture f;
  f.form.STX.SetText("5");
  QCoreApplication::processEvents();
  BusRecorder bus(&f.form);
  f.generator.script = {0.05F, 0.45F, 0.25F, 0.85F, 0.65F, 0.95F};  // 5 numbers, several passes
  f.form.OK.Press();
  ASSERT_GT(f.generator.calls, 6U) << "the draw rolled";
  QTest::qWait(300);  // the focus comes back to OK a moment after the draw while a reader listens
  ASSERT_EQ(QApplication::focusWidget(), f.Find("OK"));
  for (const auto& event : BusRecorder::events) {
    const bool told =
        event.type == QAccessible::NameChanged || event.type == QAccessible::DescriptionChanged;
    EXPECT_FALSE(told && event.whileDrawing)
        << "a name or the series was told during the rolling passes";
  }
  // The series once, when the draw has ended; nothing of the focus resting on the window.
  const QStringList told = bus.Told();
  ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
  EXPECT_EQ(told.front(), Spoken(f.Find("Frame1")));
  EXPECT_EQ(bus.Count(QAccessible::DescriptionChanged, f.Find("OK")), 0) << "told twice";
  EXPECT_EQ(bus.Count(QAccessible::Focus, &f.window), 0) << "the window's title read at a draw";
  int slotNames = 0;
  for (int i = 0; i < 10; ++i) {
    slotNames += bus.Count(QAccessible::NameChanged, f.Find(("Z" + std::to_string(i)).c_str()));
  }
  EXPECT_LE(slotNames, 5) << "each slot at most once per draw";
  EXPECT_TRUE(Spoken(f.Find("OK"), QAccessible::Description).startsWith("Gezogen: "));
}

// The field selects its text when it gets the focus; a screen reader must hear of the focus before
// it hears of that selection, or it reads the selected text alone, without the field's label.
TEST(Accessibility, FieldFocusIsToldBeforeItsSelection) {
  WindowFixture f;
  BusRecorder bus(&f.form);
  for (const char* name : {"MinZ", "MaxZ", "STX"}) {
    QWidget* field = f.Find(name);
    BusRecorder::events.clear();
    field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.Find<QLineEdit>(name)->hasSelectedText()) << name << " selects its text";
    std::vector<QAccessible::Event> told;
    for (const auto& event : BusRecorder::events) {
      if (event.object == field) told.push_back(event.type);
    }
    ASSERT_FALSE(told.empty()) << name;
    EXPECT_EQ(told.front(), QAccessible::Focus) << name << ": " << told.size() << " events";
    EXPECT_GE(bus.Count(QAccessible::TextSelectionChanged, field), 1) << name;
  }
}

// Each field is labelled by its label on the bus, as screen readers look for it.
TEST(Accessibility, FieldsAreLabelledByTheirLabels) {
  WindowFixture f;
  const std::pair<const char*, const char*> fields[] = {
      {"MinZ", "Label1"}, {"MaxZ", "Label2"}, {"STX", "Label3"}};
  for (const auto& [field, label] : fields) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(f.Find(field));
    ASSERT_NE(face, nullptr);
    // Qt names the relation from the label's side: it is the field's Label.
    const auto labelledBy = face->relations(QAccessible::Label);
    ASSERT_EQ(labelledBy.size(), 1) << field;
    EXPECT_EQ(labelledBy.front().first->object(), f.Find(label)) << field;
  }
}

// A field's held selection and caret, and quiet scopes, overlap in either order and end inside one
// another: each rule applies exactly while it lives, and nothing of them outlives the last.
enum class Step {
  Hold,
  QuietOther,
  QuietField,
  EndQuiet,
  Select,
  Caret,
  FocusField,
  FocusOther,
  Pump
};

struct OverlapCase {
  const char* name;
  std::vector<Step> steps;
  const char* heard;  // what reached the bus of the field and the other control, in order
};

std::ostream& operator<<(std::ostream& out, const OverlapCase& c) {
  return out << c.name;
}

class BusRuleOverlapTest : public ::testing::TestWithParam<OverlapCase> {
 protected:
  // The events of the field and the other control: "field focus, other focus, ..."
  std::string Heard() const {
    QStringList heard;
    for (const auto& event : BusRecorder::events) {
      const char* who = event.object == &field_ ? "field" : event.object == &other_ ? "other" : "";
      const char* what = event.type == QAccessible::Focus                  ? "focus"
                         : event.type == QAccessible::TextSelectionChanged ? "selection"
                         : event.type == QAccessible::TextCaretMoved       ? "caret"
                                                                           : "";
      if (*who != '\0' && *what != '\0') heard << QString("%1 %2").arg(who, what);
    }
    return heard.join(", ").toStdString();
  }
  void Run(Step step) {
    switch (step) {
      case Step::Hold:
        TellFocusBeforeText(&field_);
        break;
      case Step::QuietOther:
        quiets_.push_back(std::make_unique<Quiet>(&other_, QAccessible::Focus));
        break;
      case Step::QuietField:
        quiets_.push_back(std::make_unique<Quiet>(&field_, QAccessible::Focus));
        break;
      case Step::EndQuiet:  // the oldest one that lives
        quiets_.erase(quiets_.begin());
        break;
      case Step::Select: {
        QAccessibleTextSelectionEvent event(&field_, 0, 2);
        QAccessible::updateAccessibility(&event);
        break;
      }
      case Step::Caret: {
        QAccessibleTextCursorEvent event(&field_, 1);
        QAccessible::updateAccessibility(&event);
        break;
      }
      case Step::FocusField:
      case Step::FocusOther: {
        QAccessibleEvent event(step == Step::FocusField ? static_cast<QObject*>(&field_) : &other_,
                               QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
        break;
      }
      case Step::Pump:
        QCoreApplication::processEvents();
        break;
    }
  }
  QWidget window_;
  QLineEdit field_{"42", &window_};
  QPushButton other_{"OK", &window_};
  std::vector<std::unique_ptr<Quiet>> quiets_;
};

TEST_P(BusRuleOverlapTest, EachRuleHoldsWhileItLives) {
  const OverlapCase& c = GetParam();
  BusRecorder bus;
  BusRecorder::events.clear();
  for (const Step step : c.steps) Run(step);
  EXPECT_EQ(Heard(), c.heard);
  // Every rule ended, the recorder hears everything again.
  quiets_.clear();
  QCoreApplication::processEvents();
  BusRecorder::events.clear();
  for (const Step step : {Step::Select, Step::FocusOther, Step::Caret, Step::FocusField}) Run(step);
  EXPECT_EQ(Heard(), "field selection, other focus, field caret, field focus");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BusRuleOverlapTest,
    ::testing::Values(
        OverlapCase{"QuietBeginsAndEndsInsideAHold",
                    {Step::Hold, Step::QuietOther, Step::Select, Step::FocusOther, Step::FocusField,
                     Step::EndQuiet, Step::FocusOther},
                    "field focus, field selection, other focus"},
        OverlapCase{"QuietEndsInsideTheHoldItBegan",
                    {Step::QuietOther, Step::Hold, Step::Select, Step::EndQuiet, Step::FocusOther,
                     Step::FocusField},
                    "other focus, field focus, field selection"},
        OverlapCase{"HoldEndsInsideAQuietScope",
                    {Step::QuietOther, Step::Hold, Step::Select, Step::Caret, Step::FocusField,
                     Step::FocusOther, Step::EndQuiet, Step::FocusOther},
                    "field focus, field selection, field caret, other focus"},
        OverlapCase{"HoldEndsByItsTimerInsideAQuietScope",
                    {Step::QuietOther, Step::Hold, Step::Select, Step::Pump, Step::FocusOther,
                     Step::Select},
                    "field selection, field selection"},
        // The field's own focus silenced: the hold lasts until its timer.
        OverlapCase{"QuietOnTheHeldField",
                    {Step::Hold, Step::QuietField, Step::Select, Step::FocusField, Step::EndQuiet,
                     Step::Pump},
                    "field selection"},
        OverlapCase{"TwoQuietScopesEndOutOfOrder",
                    {Step::QuietOther, Step::QuietField, Step::EndQuiet, Step::FocusOther,
                     Step::FocusField, Step::EndQuiet, Step::FocusField},
                    "other focus, field focus"}),
    [](const auto& info) { return std::string(info.param.name); });

// A field that cuts back what was typed tells a screen reader the text it keeps, each time; one
// that keeps what was typed tells nothing more.
TEST(Accessibility, CutBackFieldTellsTheTextItKeeps) {
  WindowFixture f;
  BusRecorder bus(&f.form);
  auto* stx = f.Find<QLineEdit>("STX");
  stx->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  BusRecorder::events.clear();
  QTest::keyClicks(stx, "1");
  EXPECT_EQ(bus.Told(), QStringList()) << "1 is kept as typed";
  QTest::keyClicks(stx, "5");
  ASSERT_EQ(stx->text(), "10");
  ASSERT_EQ(f.beeper.beeps, 1);
  EXPECT_EQ(bus.Told(), QStringList{"10"});
  QTest::keyClicks(stx, "7");
  EXPECT_EQ(bus.Told(), (QStringList{"10", "10"}));
}

TEST(Accessibility, ActionNamesAreGermanOnceAScreenReaderListens) {
  ASSERT_TRUE(testing::UnloadGermanTranslations()) << "Qt's German translations are missing";
  WindowFixture f;
  QAccessibleInterface* ok = QAccessible::queryAccessibleInterface(f.Find("OK"));
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(ok->actionInterface(), nullptr);
  const QString press = QAccessibleActionInterface::pressAction();
  EXPECT_EQ(ok->actionInterface()->localizedActionName(press), "Press")
      << "nothing is loaded while nobody listens";
  BusRecorder bus(&f.form);
  EXPECT_EQ(ok->actionInterface()->localizedActionName(press), "Drücken");
}

TEST(Accessibility, NoOtherControlTakesTheFocusDuringADraw) {
  for (const bool listening : {false, true}) {
    SCOPED_TRACE(listening ? "a screen reader listens" : "nobody listens");
    WindowFixture f;
    ASSERT_EQ(QApplication::focusWidget(), f.Find("OK"));
    std::optional<BusRecorder> bus;
    if (listening) bus.emplace(&f.form);
    std::vector<QWidget*> focused;
    const auto connection = QObject::connect(
        qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) { focused.push_back(now); });
    QTest::keyClick(&f.window, Qt::Key_Return);
    // For a screen reader the focus comes back to OK a moment after the draw.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f.Find("OK"); }));
    QObject::disconnect(connection);
    ASSERT_NE(f.Captions(), std::vector<std::string>(10, "00")) << "nothing was drawn";
    for (QWidget* now : focused) {
      EXPECT_TRUE(now == &f.window || now == f.Find("OK"))
          << "the focus went to " << (now ? now->objectName().toStdString() : "nothing");
    }
    EXPECT_TRUE(f.Find("OK")->isEnabled());
    EXPECT_TRUE(f.form.OK.HasFocus());
  }
}

TEST(Accessibility, HeldEnterDrawsOnceUntilReleased) {
  WindowFixture f;
  int draws = 0;
  const auto onClick = f.form.OK.onClick;
  f.form.OK.onClick = [&] {
    ++draws;
    onClick();
  };
  // A press and the repeats the X server sent while that draw ran, all waiting in the queue for
  // the control with the focus: OK itself, which as the default button would take Enter.
  QWidget* ok = f.Find("OK");
  ASSERT_EQ(QApplication::focusWidget(), ok);
  QCoreApplication::postEvent(ok, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
  for (int i = 0; i < 25; ++i) {
    QCoreApplication::postEvent(
        ok, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true));
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(draws, 1);
  // Released, then pressed again: a new draw.
  QTest::keyRelease(ok, Qt::Key_Return);
  QTest::keyPress(ok, Qt::Key_Return);
  EXPECT_EQ(draws, 2);
  // Esc pressed while a draw ran still closes the window afterwards.
  QCoreApplication::postEvent(&f.window,
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.form.Unloaded());
}

}  // namespace
}  // namespace kestrune
