// The refusal at every text size on every screen: its title, its whole prompt and its button are
// shown, a prompt too wide for the box wraps at blanks instead of being cut, and the box stays on
// the screen. Runs on the offscreen screens of support/screens.json, side by side.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <climits>
#include <string>

#include "platform/qt_message_box.h"

namespace kestrune {
namespace {

// The longer of the draw's two refusals, blanks and all.
const QString kPrompt =
    "   Kleinste + 9 muss weniger als Größte sein oder doppelte Zahlen erlauben !   ";
const QString kTitle = "FEHLER:";

struct Shown {
  bool open = false;
  QRect box;     // in the screen's coordinates
  QRect screen;  // the part of the screen a window may take
  QRect prompt;  // the prompt label, in the box
  QSize room;    // the room for its text inside the label
  QRect button;  // the OK button, in the box
  QFont font;
  QString text;
  bool wraps = false;
  int buttons = 0;
};

// Shows the refusal over a window on the given screen and reads its geometry while it is open.
Shown ShowRefusal(QScreen* screen) {
  QWidget window;
  window.setGeometry(
      QRect(screen->availableGeometry().topLeft() + QPoint(40, 40), QSize(281, 155)));
  window.show();
  QtMessageBox messages;
  messages.SetParent(&window);
  Shown shown;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shown.open = true;
    shown.box = box->frameGeometry();
    shown.screen = box->screen()->availableGeometry();
    if (const auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
      shown.prompt = QRect(label->mapTo(box, QPoint(0, 0)), label->size());
      shown.room = label->contentsRect().size();
      shown.font = label->font();
      shown.text = label->text();
      shown.wraps = label->wordWrap();
    }
    if (const QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      shown.button = QRect(ok->mapTo(box, QPoint(0, 0)), ok->size());
    }
    shown.buttons = static_cast<int>(box->buttons().size());
    box->accept();
  });
  messages.MsgOk(kPrompt.toStdString(), kTitle.toStdString());
  return shown;
}

// The default font, and the sizes a person with low vision sets for the desktop.
constexpr double kPointSizes[] = {0, 9, 11, 12, 14, 16, 18, 20, 22, 24};

class RefusalBox : public ::testing::Test {
 protected:
  void TearDown() override { QApplication::setFont(defaultFont_); }
  const QFont defaultFont_ = QApplication::font();
};

TEST_F(RefusalBox, ShowsItsWholeTextOnEveryScreenAtEveryFontSize) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 7) << "the offscreen screens were not configured";
  for (QScreen* screen : screens) {
    for (const double points : kPointSizes) {
      QFont font = defaultFont_;
      if (points > 0) font.setPointSizeF(points);
      QApplication::setFont(font);
      SCOPED_TRACE(
          screen->name().toStdString() + " at " +
          (points > 0 ? std::to_string(static_cast<int>(points)) + " pt" : "the default font"));
      const Shown shown = ShowRefusal(screen);
      ASSERT_TRUE(shown.open) << "no message box";
      EXPECT_EQ(shown.text, kPrompt) << "the prompt unchanged, blanks included";
      EXPECT_EQ(shown.buttons, 1);
      EXPECT_TRUE(shown.screen.contains(shown.box)) << "the box leaves the screen";

      const QRect inside(QPoint(0, 0), shown.box.size());
      EXPECT_TRUE(inside.contains(shown.prompt)) << "the prompt runs past the box";
      EXPECT_TRUE(inside.contains(shown.button)) << "the button runs past the box";
      EXPECT_FALSE(shown.prompt.intersects(shown.button)) << "the prompt covers the button";

      const QFontMetrics metrics(shown.font);
      EXPECT_GE(shown.box.width(), metrics.horizontalAdvance(kTitle)) << "the title is cut";
      if (!shown.wraps) {
        EXPECT_GE(shown.room.width(), metrics.horizontalAdvance(kPrompt)) << "the end is cut";
      } else {
        // Wrapped at blanks only: every line within the label's width, all lines within its
        // height.
        const QRect needed = metrics.boundingRect(QRect(0, 0, shown.room.width(), INT_MAX / 2),
                                                  Qt::TextWordWrap, kPrompt);
        EXPECT_LE(needed.width(), shown.room.width()) << "a line is wider than the label";
        EXPECT_LE(needed.height(), shown.room.height()) << "a wrapped line is cut";
      }
      if (points == 0) {
        EXPECT_GE(shown.room.width(), metrics.horizontalAdvance(kPrompt))
            << "at the default font the prompt is one line";
      }
    }
  }
}

}  // namespace
}  // namespace kestrune
