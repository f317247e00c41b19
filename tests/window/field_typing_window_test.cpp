// The typing cases of the fields, typed for real into the window's text boxes.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <string>

#include "support/typing_cases.h"
#include "support/window_fixture.h"

namespace kestrune {
namespace {

using testing::CountCase;
using testing::TypingCase;
using testing::WindowFixture;

// Replaces the selection the way a user does: one key for a single character, Delete for
// nothing, the clipboard for a longer text.
void TypeInto(QLineEdit* edit, std::size_t start, std::size_t length, const std::string& input) {
  // The field is focused before the caret or selection is set, so the case's own selection is the
  // one the input replaces.
  edit->setFocus();
  if (length > 0) {
    // Start and length are character counts and are cast to int for QLineEdit; "Größte" has one
    // UTF-16 unit per letter, so offsets match.
    edit->setSelection(static_cast<int>(start), static_cast<int>(length));
  } else {
    edit->setCursorPosition(static_cast<int>(start));
  }
  const QString text = QString::fromStdString(input);
  // Delete removes only the selection here; with a bare caret it would remove the next character
  // instead.
  if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Delete);
  } else if (text.size() == 1) {
    QTest::keyClicks(edit, text);
  } else {
    // A longer text goes in as one Ctrl+V edit, so "1.5" over "99" is judged whole and ends as "1"
    // with a single beep.
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  }
}

class RangeWindowTypingTest : public ::testing::TestWithParam<TypingCase> {};

TEST_P(RangeWindowTypingTest, ShowsTheTextAndCaretTheHandlerLeft) {
  const TypingCase& c = GetParam();
  WindowFixture f;
  for (const char* name : {"MinZ", "MaxZ"}) {
    auto* edit = f.Find<QLineEdit>(name);
    // The form's TextBox behind the widget, set directly so the starting text needs no typing.
    TextBox& field = std::string(name) == "MinZ" ? f.form.MinZ : f.form.MaxZ;
    field.SetText(c.before);
    // Zeroed per field, so MaxZ's beeps are not added to MinZ's.
    f.beeper.beeps = 0;
    TypeInto(edit, c.start, c.length, c.input);
    EXPECT_EQ(edit->text().toStdString(), c.after) << name;
    EXPECT_EQ(field.Text(), c.after) << name;
    // The caret must be where the handler put it, and no selection may be left.
    EXPECT_EQ(edit->cursorPosition(), static_cast<int>(c.caret)) << name;
    EXPECT_FALSE(edit->hasSelectedText()) << name;
    EXPECT_EQ(f.beeper.beeps, c.beeps) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RangeWindowTypingTest, ::testing::ValuesIn(testing::kRangeTyping),
                         [](const auto& info) { return std::string(info.param.name); });

class CountWindowPasteTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountWindowPasteTest, ShowsTheCappedTextAndTheSlots) {
  const CountCase& c = GetParam();
  WindowFixture f;
  auto* edit = f.Find<QLineEdit>("STX");
  f.form.STX.SetText("7");
  f.beeper.beeps = 0;
  // A one-character paste such as "a" arrives as a typed key, and the Empty case as Delete.
  TypeInto(edit, 0, 1, c.pasted);
  EXPECT_EQ(edit->text().toStdString(), c.after);
  EXPECT_EQ(f.beeper.beeps, c.beeps);
  for (int i = 0; i < 10; ++i) {
    auto* slot = f.Find<QLabel>(QString("Z%1").arg(i).toUtf8().constData());
    EXPECT_EQ(slot->text(), i < c.slotsInside ? "00" : "__") << "slot " << i;
    EXPECT_EQ(slot->isEnabled(), i < c.slotsInside) << "slot " << i;
  }
  EXPECT_EQ(f.Find("OK")->isEnabled(), c.okEnabled);
}

INSTANTIATE_TEST_SUITE_P(Table, CountWindowPasteTest, ::testing::ValuesIn(testing::kCountPastes),
                         [](const auto& info) { return std::string(info.param.name); });

// STX starts at "10"; "1" replaces it, and typing "5" after it makes 15, which is cut back to "10"
// with the caret at the end and one beep.
TEST(FieldWindow, FifteenTypedBecomesTenWithTheCaretAtTheEnd) {
  WindowFixture f;
  auto* edit = f.Find<QLineEdit>("STX");
  TypeInto(edit, 0, 2, "1");
  QTest::keyClicks(edit, "5");
  EXPECT_EQ(edit->text(), "10");
  EXPECT_EQ(edit->cursorPosition(), 2);
  EXPECT_EQ(f.beeper.beeps, 1);
}

// Tab from MinZ lands in MaxZ with all of "99" selected, so typing "7" replaces it instead of
// appending.
TEST(FieldWindow, TabIntoAFieldSelectsItAllAndADigitReplacesIt) {
  WindowFixture f;
  auto* maxZ = f.Find<QLineEdit>("MaxZ");
  f.Find("MinZ")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), maxZ);
  EXPECT_EQ(maxZ->selectedText(), "99");
  QTest::keyClicks(maxZ, "7");
  EXPECT_EQ(maxZ->text(), "7");
  EXPECT_EQ(f.form.MaxZ.Text(), "7");

  auto* stx = f.Find<QLineEdit>("STX");
  QTest::keyClick(maxZ, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), stx);
  EXPECT_EQ(stx->selectedText(), "10");
}

// "12" replaces MinZ's single character; Backspace at the end gives "1", and Ctrl+Z must bring
// back "12" in the form state as well as in the widget.
TEST(FieldWindow, BackspaceAndUndoGoThroughTheHandler) {
  WindowFixture f;
  auto* edit = f.Find<QLineEdit>("MinZ");
  TypeInto(edit, 0, 1, "12");
  ASSERT_EQ(f.form.MinZ.Text(), "12");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "1");
  EXPECT_EQ(f.form.MinZ.Text(), "1");
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "12");
  EXPECT_EQ(f.form.MinZ.Text(), "12") << "the undone text reached the form state";
}

TEST(FieldWindow, ContextMenuPasteGoesThroughTheHandler) {
  WindowFixture f;
  auto* edit = f.Find<QLineEdit>("STX");
  edit->setFocus();
  edit->selectAll();
  // 100000 fours paste as "10" with one beep, the same cap as the Hundreds case.
  QApplication::clipboard()->setText(QString(100000, QChar('4')));
  bool pasted = false;
  // Opening the context menu blocks inside sendEvent, so this zero timer runs within the menu's
  // loop and picks the paste action.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
      // Mnemonic ampersands are removed before matching; pasted shows whether the action was found
      // at all.
      if (action->text().remove('&').startsWith("Einfügen")) {
        action->trigger();
        pasted = true;
      }
    }
    // Closing the menu lets sendEvent return.
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(edit, &event);
  ASSERT_TRUE(pasted);
  EXPECT_EQ(edit->text(), "10");
  EXPECT_EQ(f.form.STX.Text(), "10");
  EXPECT_EQ(f.beeper.beeps, 1);
}

TEST(FieldWindow, ContextMenuIsGermanAndItsPasteGoesThroughTheHandler) {
  ASSERT_TRUE(testing::UnloadGermanTranslations()) << "Qt's German translations are missing";
  WindowFixture f;
  auto* edit = f.Find<QLineEdit>("MinZ");
  edit->setFocus();
  edit->selectAll();
  QApplication::clipboard()->setText("123");
  QStringList texts;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
      // Shortcut text after the tab and the ampersands are stripped, leaving the bare German
      // label.
      texts << action->text().section('\t', 0, 0).remove('&');
      if (texts.back() == "Einfügen") paste = action;
    }
    if (paste != nullptr) paste->trigger();
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(edit, &event);
  EXPECT_TRUE(texts.contains("Rückgängig")) << texts.join(", ").toStdString();
  EXPECT_TRUE(texts.contains("Einfügen")) << texts.join(", ").toStdString();
  // "123" over MinZ keeps "12" and beeps once, the same cut as in the range cases.
  EXPECT_EQ(f.form.MinZ.Text(), "12") << "the paste went through the handler";
  EXPECT_EQ(edit->text(), "12");
  EXPECT_EQ(f.beeper.beeps, 1);
}

// With DPP at 1, a minimum of 20 and a maximum of 5, Enter in MaxZ must leave the two values
// swapped in both widgets.
TEST(FieldWindow, SwapByTheDrawCommandShowsInBothFields) {
  WindowFixture f;
  f.form.DPP.SetValue(1);
  TypeInto(f.Find<QLineEdit>("MinZ"), 0, 1, "20");
  TypeInto(f.Find<QLineEdit>("MaxZ"), 0, 2, "5");
  QTest::keyClick(f.Find("MaxZ"), Qt::Key_Return);
  EXPECT_EQ(f.Find<QLineEdit>("MinZ")->text(), "5");
  EXPECT_EQ(f.Find<QLineEdit>("MaxZ")->text(), "20");
}

}  // namespace
}  // namespace kestrune
