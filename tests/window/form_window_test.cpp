/*
 * Tests for FormWindow, the Qt window that shows a Form1 state: each test builds a WindowFixture
 * (form, window, store, generator), then drives it either through real widget events sent with
 * QTest or through calls on the form state, and checks that both sides agree. Layout, caption,
 * icon, texts and fonts are compared against fixed values, and focus order, access keys, closing,
 * the error message and repainting are compared against the form's rules. The last test destroys
 * the window before the form, so every later form write must reach no widget.
 */
#include "window/form_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QFontInfo>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/form_fixture.h"
#include "support/window_fixture.h"

namespace kestrune {
namespace {

using testing::Stored;
using testing::WindowFixture;

// One layout case: a widget's object name paired with the rectangle it must occupy, e.g. an x of 4
// pixels stands for 60 twips at that rate.
struct PlaceCase {
  const char* name;
  QRect pixels;  // at 15 twips per pixel
};

// Lets GoogleTest print a failing case by its widget name instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const PlaceCase& c) {
  return out << c.name;
}

class LayoutTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(LayoutTest, StandsAtItsPlaceInPixels) {
  WindowFixture f;
  // Looked up by object name; the ASSERT stops the test before geometry() is called on null.
  QWidget* widget = f.Find(GetParam().name);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->geometry(), GetParam().pixels);
}

// The name generator turns each case into its own test, e.g.
// Layout/LayoutTest.StandsAtItsPlaceInPixels/SOC. SOC's rectangle (103,22,15,15) lies inside SO's
// (96,16,81,27), so the check box sits on the button.
INSTANTIATE_TEST_SUITE_P(
    Layout, LayoutTest,
    ::testing::Values(PlaceCase{"Frame1", {4, -2, 273, 39}}, PlaceCase{"Frame2", {4, 36, 273, 63}},
                      PlaceCase{"Frame3", {4, 98, 273, 53}}, PlaceCase{"Z0", {10, 14, 21, 17}},
                      PlaceCase{"Z1", {36, 14, 21, 17}}, PlaceCase{"Z9", {244, 14, 21, 17}},
                      PlaceCase{"Label1", {8, 16, 95, 17}}, PlaceCase{"MinZ", {108, 14, 23, 19}},
                      PlaceCase{"Label2", {8, 40, 97, 17}}, PlaceCase{"MaxZ", {108, 36, 23, 19}},
                      PlaceCase{"Label3", {146, 16, 93, 15}}, PlaceCase{"STX", {242, 14, 23, 19}},
                      PlaceCase{"DPP", {146, 40, 103, 15}}, PlaceCase{"OK", {10, 16, 81, 27}},
                      PlaceCase{"SO", {96, 16, 81, 27}}, PlaceCase{"SOC", {103, 22, 15, 15}},
                      PlaceCase{"EX", {182, 16, 81, 27}}),
    [](const auto& info) { return std::string(info.param.name); });

// The caption has two spaces, and equal minimum and maximum sizes make the window fixed at
// 281×155.
TEST(FormWindow, IsAFixedNormalWindowWithItsCaption) {
  WindowFixture f;
  EXPECT_EQ(f.window.windowTitle(), "Kestrune  v0.01");
  EXPECT_EQ(f.window.size(), QSize(281, 155));
  EXPECT_EQ(f.window.minimumSize(), f.window.maximumSize());
  const Qt::WindowFlags flags = f.window.windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window) << "a tool window would stay off the taskbar";
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

// The built-in pixels are the 64-pixel rendering of the icon: premultiplied, rows in order.
TEST(FormWindow, WindowIconIsTheRenderedIcon) {
  WindowFixture f;
  // ICON_PNG names the reference image, which must be 64×64 or the pixel loop below would read
  // outside it.
  const QImage rendered = QImage(ICON_PNG).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(rendered.size(), QSize(64, 64)) << ICON_PNG;
  // The window icon is rendered at the same size and converted to the same format, so pixels
  // compare one for one.
  const QImage shown = f.window.windowIcon()
                           .pixmap(QSize(64, 64))
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(shown.size(), QSize(64, 64));
  int differing = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const QRgb a = shown.pixel(x, y);
      const QRgb b = rendered.pixel(x, y);
      // Premultiplying may round one step apart.
      if (qAlpha(a) != qAlpha(b) || std::abs(qRed(a) - qRed(b)) > 1 ||
          std::abs(qGreen(a) - qGreen(b)) > 1 || std::abs(qBlue(a) - qBlue(b)) > 1) {
        ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

// An '&' in a button text marks its access key. The five leading spaces in SO's text keep its
// words clear of the SOC square drawn on top of the button.
TEST(FormWindow, ShowsCaptionsAndTextsExactly) {
  WindowFixture f;
  EXPECT_EQ(f.Find<QLabel>("Label1")->text(), "kleinste Zahl (0-xx):");
  EXPECT_EQ(f.Find<QLabel>("Label2")->text(), "größte Zahl (xx-99):");
  EXPECT_EQ(f.Find<QLabel>("Label3")->text(), "Anzahl der Zahlen:");
  EXPECT_EQ(f.Find<QCheckBox>("DPP")->text(), "Doppelte Zahlen");
  EXPECT_EQ(f.Find<QCheckBox>("SOC")->text(), "");
  EXPECT_EQ(f.Find<QPushButton>("OK")->text(), "&OK");
  EXPECT_EQ(f.Find<QPushButton>("SO")->text(), "     &Sortieren");
  EXPECT_EQ(f.Find<QPushButton>("EX")->text(), "E&xit");
  EXPECT_EQ(f.Find<QLineEdit>("MinZ")->text(), "0");
  EXPECT_EQ(f.Find<QLineEdit>("MaxZ")->text(), "99");
  EXPECT_EQ(f.Find<QLineEdit>("STX")->text(), "10");
  for (const char* name : {"MinZ", "MaxZ", "STX"}) {
    EXPECT_EQ(f.Find<QLineEdit>(name)->alignment(), Qt::AlignCenter) << name;
  }
  for (const char* name : {"Frame1", "Frame2", "Frame3"}) {
    EXPECT_EQ(f.Find<QFrame>(name)->frameShape(), QFrame::Box) << name;
  }
}

TEST(FormWindow, SlotsAreCentredArialTwelveBold) {
  WindowFixture f;
  for (int i = 0; i < 10; ++i) {
    // Builds "Z0" to "Z9" and passes them as C strings to Find.
    const QLabel* slot = f.Find<QLabel>(QString("Z%1").arg(i).toUtf8().constData());
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->text(), "00");
    EXPECT_EQ(slot->alignment(), Qt::AlignCenter);
    // Only the family is compared with the window's, so the slots follow whatever family the
    // window resolved.
    EXPECT_EQ(slot->font().family(), f.window.font().family()) << "one family for the window";
    EXPECT_EQ(slot->font().pointSize(), 12);
    EXPECT_EQ(slot->font().weight(), QFont::Bold);
    EXPECT_FALSE(slot->font().italic() || slot->font().underline() || slot->font().strikeOut());
  }
}

// Run twice: with the machine's fonts (Liberation Sans stands in for Arial) and with a font
// configuration that offers DejaVu Sans alone (KESTRUNE_EXPECTED_FAMILY says which).
TEST(FormWindow, WindowFontIsTheInstalledSansAtTheSizeThatFits) {
  WindowFixture f;
  const QString expected = qEnvironmentVariableIsSet("KESTRUNE_EXPECTED_FAMILY")
                               ? qEnvironmentVariable("KESTRUNE_EXPECTED_FAMILY")
                               : QString("Liberation Sans");
  // QFontInfo reports the family actually matched on this machine, not the one requested.
  EXPECT_EQ(QFontInfo(f.window.font()).family(), expected);
  EXPECT_EQ(QFontInfo(f.Find<QLabel>("Z0")->font()).family(), expected);
  if (expected == "Liberation Sans") {
    // As the window has always looked.
    EXPECT_EQ(f.window.font().pointSizeF(), 7.5);
  }
  // Any other family may shrink to fit, but never below 6 points.
  EXPECT_GE(f.window.font().pointSizeF(), 6.0);
}

TEST(FormWindow, EveryCaptionFitsItsWidth) {
  WindowFixture f;
  for (const QLabel* label : f.window.findChildren<QLabel*>()) {
    // Each label's text must fit its own width in its own font.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
        << label->objectName().toStdString();
  }
  for (const QCheckBox* box : f.window.findChildren<QCheckBox*>()) {
    // SOC has no text, so only its indicator would be measured; it is skipped.
    if (box->text().isEmpty()) continue;
    QStyleOptionButton option;
    option.initFrom(box);
    // A check box's text starts after the indicator and the spacing, both taken from the style for
    // this very box.
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) +
                          box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
    EXPECT_LE(indicator + box->fontMetrics().horizontalAdvance(box->text()), box->width())
        << box->objectName().toStdString();
  }
  for (const QPushButton* button : f.window.findChildren<QPushButton*>()) {
    QString shown = button->text();
    // Every '&' is removed because the access-key marker is not drawn; the extra 8 pixels leave
    // room for the button's margins.
    shown.remove('&');
    EXPECT_LE(button->fontMetrics().horizontalAdvance(shown) + 8, button->width())
        << button->objectName().toStdString();
  }
}

TEST(FormWindow, ControlsHaveAccessibleNames) {
  WindowFixture f;
  // Each text box is named after the label beside it.
  EXPECT_EQ(f.Find("MinZ")->accessibleName(), "kleinste Zahl (0-xx):");
  EXPECT_EQ(f.Find("MaxZ")->accessibleName(), "größte Zahl (xx-99):");
  EXPECT_EQ(f.Find("STX")->accessibleName(), "Anzahl der Zahlen:");
  EXPECT_FALSE(f.Find("SOC")->accessibleName().isEmpty());
  // What a screen reader is told, through Qt's accessibility interfaces.
  auto spoken = [&](const char* name) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(f.Find(name));
    // "?" makes a missing interface show up as a mismatch instead of a crash.
    return face != nullptr ? face->text(QAccessible::Name).toStdString() : std::string("?");
  };
  // The spoken name drops the '&' and SO's leading spaces.
  EXPECT_EQ(spoken("OK"), "OK");
  EXPECT_EQ(spoken("SO"), "Sortieren");
  EXPECT_EQ(spoken("EX"), "Exit");
  EXPECT_EQ(spoken("DPP"), "Doppelte Zahlen");
  EXPECT_EQ(spoken("STX"), "Anzahl der Zahlen:");
}

// Presses Tab, with the given modifiers, on whichever widget holds the focus, and records the
// focused name after each press. A widget must hold focus before every press.
std::vector<std::string> TabCycle(Qt::KeyboardModifiers modifiers, int presses) {
  std::vector<std::string> seen;
  for (int i = 0; i < presses; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    seen.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  return seen;
}

TEST(FormWindow, TabCyclesTheFocusOrderSkippingDisabledControls) {
  WindowFixture f;
  ASSERT_EQ(QApplication::focusWidget(), f.Find("OK"));
  // From OK, eight presses visit every control once and return to OK. Shift+Tab then walks back to
  // DPP and STX.
  EXPECT_EQ(TabCycle(Qt::NoModifier, 8),
            (std::vector<std::string>{"SOC", "SO", "EX", "MinZ", "MaxZ", "STX", "DPP", "OK"}));
  EXPECT_EQ(TabCycle(Qt::ShiftModifier, 2), (std::vector<std::string>{"DPP", "STX"}));

  // The changes go through the form state, and the window must follow them.
  f.form.OK.SetEnabled(false);
  f.form.SOC.SetValue(1);  // greys SO
  f.Find("EX")->setFocus();
  // Starting from EX, the disabled OK and SO are skipped, so six presses go round to EX.
  EXPECT_EQ(TabCycle(Qt::NoModifier, 6),
            (std::vector<std::string>{"MinZ", "MaxZ", "STX", "DPP", "SOC", "EX"}));
}

TEST(FormWindow, FirstFocusSkipsADisabledOK) {
  WindowFixture f;
  f.form.OK.SetEnabled(false);
  // With OK disabled, the first enabled control in tab order is SOC.
  f.window.FocusFirstEnabled();
  EXPECT_EQ(QApplication::focusWidget(), f.Find("SOC"));
}

TEST(FormWindow, EnterInATextBoxDrawsOnlyWhileOKIsEnabled) {
  WindowFixture f;
  QWidget* stx = f.Find("STX");
  stx->setFocus();
  // Return in a text box acts like OK: the ten slots leave "00" and focus ends on OK.
  QTest::keyClick(stx, Qt::Key_Return);
  EXPECT_NE(f.Captions(), std::vector<std::string>(10, "00"));
  EXPECT_EQ(QApplication::focusWidget(), f.Find("OK")) << "the draw ends with the focus on OK";

  const auto drawn = f.Captions();
  const auto calls = f.generator.calls;
  f.form.OK.SetEnabled(false);
  stx->setFocus();
  // Keypad Enter with OK disabled must change no slot and make no generator call.
  QTest::keyClick(stx, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(f.Captions(), drawn);
  EXPECT_EQ(f.generator.calls, calls);
}

TEST(FormWindow, EscapeFromATextBoxClosesTheWindow) {
  WindowFixture f;
  int unloads = 0;
  f.form.onUnload = [&] { ++unloads; };
  QWidget* minZ = f.Find("MinZ");
  minZ->setFocus();
  // Escape hides the window and runs onUnload exactly once.
  QTest::keyClick(minZ, Qt::Key_Escape);
  EXPECT_FALSE(f.window.isVisible());
  EXPECT_EQ(unloads, 1);
}

TEST(FormWindow, CloseBoxEscapeAndExitSaveAlike) {
  const std::vector<std::string> keys{"WinTop",  "WinLeft", "Min",    "Max",
                                      "Stellen", "Sort",    "Doppelt"};
  // Three ways to close, each tried on a fresh fixture, so the writes of one do not add to the
  // next.
  const std::vector<std::function<void(WindowFixture&)>> ways{
      [](WindowFixture& f) { f.window.close(); },
      [](WindowFixture& f) { QTest::keyClick(f.Find("STX"), Qt::Key_Escape); },
      [](WindowFixture& f) { QTest::mouseClick(f.Find("EX"), Qt::LeftButton); }};
  for (const auto& close : ways) {
    WindowFixture f;
    close(f);
    std::vector<std::string> written;
    // Only the keys and their order are compared, not the values written.
    for (const auto& [key, text] : f.store.writes) written.push_back(key);
    EXPECT_EQ(written, keys);
    EXPECT_FALSE(f.window.isVisible());
  }
}

TEST(FormWindow, FirstStartChecksAutoSortAndGreysSort) {
  // An empty store stands for a first start.
  WindowFixture first(Stored{});
  EXPECT_FALSE(first.Find("SO")->isEnabled());
  EXPECT_TRUE(first.Find<QCheckBox>("SOC")->isChecked());
}

TEST(FormWindow, StoredCountZeroStartsOnTheAutoSortBox) {
  // A stored count of "0" disables OK, so the start focus falls on SOC.
  WindowFixture none(Stored{{"Stellen", "0"}});
  EXPECT_FALSE(none.Find("OK")->isEnabled());
  EXPECT_EQ(none.window.focusWidget(), none.Find("SOC"));
}

TEST(FormWindow, PlacementMovesTheRealWindow) {
  // At 15 twips per pixel, WinTop 3000 gives y 200 and WinLeft 1500 gives x 100. frameGeometry
  // checks the outer window, frame included.
  WindowFixture f(Stored{{"WinTop", "3000"}, {"WinLeft", "1500"}});
  EXPECT_EQ(f.window.frameGeometry().topLeft(), QPoint(100, 200));
}

TEST(FormWindow, AccessKeysPressTheirButtons) {
  WindowFixture f;
  QTest::keyClick(&f.window, Qt::Key_O, Qt::AltModifier);
  // qWaitFor lets queued events run until the access key has taken effect.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.Captions() != std::vector<std::string>(10, "00"); }));

  // Fills the slots with 90 down to 81, so a sort must bring "81" to Z[0].
  for (int i = 0; i < 10; ++i) f.form.Z[i].SetCaption(std::to_string(90 - i));
  QTest::keyClick(&f.window, Qt::Key_S, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.form.Z[0].Caption() == "81"; }));

  QTest::keyClick(&f.window, Qt::Key_X, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.window.isVisible(); }));
  EXPECT_TRUE(f.form.Unloaded());
}

TEST(FormWindow, ClickInsideTheAutoSortSquareDoesNotPressSort) {
  WindowFixture f;
  for (int i = 0; i < 10; ++i) f.form.Z[i].SetCaption(std::to_string(90 - i));
  const auto unsorted = f.Captions();
  // The click lands on SOC itself: it checks the box and greys SO, but must not sort.
  QTest::mouseClick(f.Find("SOC"), Qt::LeftButton);
  EXPECT_EQ(f.form.SOC.Value(), 1);
  EXPECT_FALSE(f.Find("SO")->isEnabled());
  EXPECT_EQ(f.Captions(), unsorted);

  QTest::mouseClick(f.Find("SOC"), Qt::LeftButton);
  EXPECT_EQ(f.form.SOC.Value(), 0);
  ASSERT_TRUE(f.Find("SO")->isEnabled());
  // In SO's coordinates the square spans x 7 to 22 and y 6 to 21, so (60,13) hits the button
  // beside it.
  QTest::mouseClick(f.Find("SO"), Qt::LeftButton, {}, QPoint(60, 13));  // beside the square
  EXPECT_EQ(f.form.Z[0].Caption(), "81");
}

TEST(FormWindow, CheckBoxesFollowTheFormState) {
  WindowFixture f;
  // Both directions: a click sets the form value, and a form value clears the widget.
  QTest::mouseClick(f.Find("DPP"), Qt::LeftButton);
  EXPECT_EQ(f.form.DPP.Value(), 1);
  f.form.DPP.SetValue(0);
  EXPECT_FALSE(f.Find<QCheckBox>("DPP")->isChecked());
}

TEST(FormWindow, ErrorMessageShowsTitleAndPromptUnchanged) {
  WindowFixture f;
  // With MaxZ 5 and MinZ 0, 0 + 9 is not below 5, so OK must raise the error.
  f.form.MaxZ.SetText("5");
  QString title;
  QString prompt;
  bool hasIcon = true;
  int buttons = 0;
  int promptWidth = 0;
  int boxWidth = 0;
  // OK.Press() blocks in the message box's modal loop. This zero-delay timer runs inside that
  // loop, records the box and accepts it, which lets Press return. A failed ASSERT here only
  // leaves the lambda.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    prompt = box->text();
    hasIcon = box->icon() != QMessageBox::NoIcon;
    buttons = static_cast<int>(box->buttons().size());
    // "qt_msgbox_label" is the object name QMessageBox gives the label that holds its text.
    const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    promptWidth = label->fontMetrics().horizontalAdvance(label->text());
    boxWidth = box->width();
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_FALSE(f.Find("OK")->isEnabled()) << "OK stays disabled while the message is open";
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::AlertMessage) << "read out as an alert";
    box->accept();
  });
  f.form.OK.Press();
  EXPECT_EQ(title, "FEHLER:");
  // A box at least as wide as the prompt means the prompt was not wrapped.
  EXPECT_GE(boxWidth, promptWidth) << "the prompt is on one line";
  EXPECT_EQ(prompt,
            "   Kleinste + 9 muss weniger als Größte sein oder doppelte Zahlen erlauben !   ");
  EXPECT_FALSE(hasIcon);
  EXPECT_EQ(buttons, 1);
  // Once the box is closed, OK is enabled again and holds the focus.
  EXPECT_TRUE(f.Find("OK")->isEnabled());
  EXPECT_EQ(f.window.focusWidget(), f.Find("OK"));
}

// Counts Paint events on the watched widget and still passes every event on.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

TEST(FormWindow, DrawRepaintsTheSlotFrameOncePerPass) {
  WindowFixture f;
  // The first paint happens here, so it is not counted below.
  QTest::qWait(50);  // let the first paint happen
  f.form.STX.SetText("1");
  f.generator.script = {0.5F};  // 0 to 99: floor(0.5 * 99) + 1 = 50 passes
  PaintCounter counter;
  f.window.SlotFrame()->installEventFilter(&counter);
  f.form.OK.Press();  // runs the whole draw before returning, processing no events
  // Exactly one paint per pass. With no event processing during the draw, each pass must repaint
  // the frame itself.
  EXPECT_EQ(counter.paints, 50);
  // After the draw, the widget shows the same caption the form holds.
  EXPECT_EQ(f.Find<QLabel>("Z0")->text().toStdString(), f.form.Z[0].Caption());
}

// The form state outlives its window; every write after the window is gone must reach no widget
// (under AddressSanitizer a stale observer is a use after free).
TEST(FormWindow, FormStateOutlivesItsWindow) {
  testing::FormFixture f;
  {
    // The window lives only in this block and is destroyed before any of the writes below.
    FormWindow window(f.form, 15, 15);
    Form_Load(f.form);
    window.show();
  }
  f.clock.step = 0.01;
  Form1& form = f.form;
  form.MinZ.SetText("3");
  form.MaxZ.SetText("9");
  form.STX.SetText("4");
  form.STX.SetFocus();
  form.STX.SelectAll();
  form.DPP.SetValue(1);
  form.SOC.SetValue(0);
  // Every action runs with no window: draw, sort, move and exit.
  form.OK.Press();
  form.SO.Press();
  form.window.SetTop(300);
  form.EX.Press();
  EXPECT_TRUE(form.Unloaded());
  EXPECT_EQ(form.STX.Text(), "4");
  // The state still answers for itself, e.g. the fifth slot reads "__" after a draw of four
  // numbers.
  EXPECT_EQ(form.Z[4].Caption(), "__");
}

}  // namespace
}  // namespace kestrune
