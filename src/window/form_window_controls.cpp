#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>

#include "form/captions.h"
#include "form/form1.h"
#include "form/speech.h"
#include "window/accessibility.h"
#include "window/field_link.h"
#include "window/form_window.h"
#include "window/qt_text.h"
#include "window/window_font.h"

// Building the window's controls and laying them out where the form puts them.

namespace kestrune {
namespace {

// All places and sizes are in twips, as laid out; they become pixels through the twips per pixel.
constexpr int kClientWidth = 4215;
constexpr int kClientHeight = 2325;
constexpr int kCreatedLeft = 45;
constexpr int kCreatedTop = 285;

constexpr qreal kWindowFontSize = 7.5;  // points, largest at which the captions are tried
constexpr qreal kSlotFontSize = 12;     // points, bold

}  // namespace

void FormWindow::BuildControls() {
  family_ = SansFamily();
  QFont font(family_);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(FittingPointSize(font, kWindowFontSize, CaptionRooms()));
  setFont(font);
  setGeometry(Pixels(kCreatedLeft, kCreatedTop, kClientWidth, kClientHeight));
  setFixedSize(size());

  frames_[0] = AddFrame("Frame1", 60, -30, 4095, 585);
  frames_[1] = AddFrame("Frame2", 60, 540, 4095, 945);
  frames_[2] = AddFrame("Frame3", 60, 1470, 4095, 795);
  AddSlots();

  // A line edit lays out its text in the application's font while it is made, before it takes the
  // window's; for that moment the application's font is the window's, so no font engine is made
  // for a font that nothing shows.
  const QFont applicationFont = QApplication::font();
  QApplication::setFont(font);
  QLabel* label1 = AddLabel("Label1", captions::kLabel1, Pixels(120, 240, 1425, 255));
  AddEdit("MinZ", form_.MinZ, label1, Pixels(1620, 210, 345, 285));
  QLabel* label2 = AddLabel("Label2", captions::kLabel2, Pixels(120, 600, 1455, 255));
  AddEdit("MaxZ", form_.MaxZ, label2, Pixels(1620, 540, 345, 285));
  QLabel* label3 = AddLabel("Label3", captions::kLabel3, Pixels(2190, 240, 1395, 225));
  AddEdit("STX", form_.STX, label3, Pixels(3630, 210, 345, 285));
  QApplication::setFont(applicationFont);

  auto* dpp = new QCheckBox(captions::kDuplicates, frames_[1]);
  dpp->setObjectName("DPP");
  dpp->setGeometry(Pixels(2190, 600, 1545, 225));
  BindCheckBox(form_.DPP, dpp);

  QPushButton* ok = AddButton("OK", captions::kDraw, form_.OK, Pixels(150, 240, 1215, 405));
  ok->setDefault(true);
  ok->installEventFilter(this);
  ok_ = ok;
  AddButton("SO", captions::kSort, form_.SO, Pixels(1440, 240, 1215, 405));
  AddButton("EX", captions::kExit, form_.EX, Pixels(2730, 240, 1215, 405));

  // Created after SO, so it lies in front of the button's face and takes the clicks on its square.
  auto* soc = new QCheckBox(frames_[2]);
  soc->setObjectName("SOC");
  soc->setAccessibleName(captions::kAutoSortName);
  soc->setGeometry(Pixels(1545, 330, 225, 225));
  BindCheckBox(form_.SOC, soc);
  soc->raise();
}

std::vector<CaptionRoom> FormWindow::CaptionRooms() const {
  QStyleOptionButton option;
  option.initFrom(this);
  const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) +
                  style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
  const int buttonMargins = 8;
  auto width = [this](int twips) { return Pixels(0, 0, twips, 0).width(); };
  auto shown = [](const char* caption) { return QString(caption).remove('&'); };
  return {{captions::kLabel1, width(1425), 0},
          {captions::kLabel2, width(1455), 0},
          {captions::kLabel3, width(1395), 0},
          {captions::kDuplicates, width(1545), box},
          {shown(captions::kDraw), width(1215), buttonMargins},
          {shown(captions::kSort), width(1215), buttonMargins},
          {shown(captions::kExit), width(1215), buttonMargins}};
}

QRect FormWindow::Pixels(int left, int top, int width, int height) const {
  auto x = [this](int twips) { return static_cast<int>(std::lround(twips / tppX_)); };
  auto y = [this](int twips) { return static_cast<int>(std::lround(twips / tppY_)); };
  return {x(left), y(top), x(width), y(height)};
}

QFrame* FormWindow::AddFrame(const char* name, int left, int top, int width, int height) {
  // A caption-less group frame: an etched line drawn by QFrame, far cheaper to repaint than a
  // styled group box.
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame->setObjectName(name);
  frame->setGeometry(Pixels(left, top, width, height));
  frame->setFocusPolicy(Qt::NoFocus);
  SetAccessibleRole(frame, QAccessible::Grouping);
  return frame;
}

void FormWindow::AddSlots() {
  QFont slotFont(family_, static_cast<int>(kSlotFontSize), QFont::Bold);
  slotFont.setStyleHint(QFont::SansSerif);
  const int slotWidth = Pixels(0, 0, 315, 0).width();
  slotFont.setPointSizeF(FittingPointSize(
      slotFont, kSlotFontSize, {{"00", slotWidth, 0}, {"__", slotWidth, 0}, {"-9", slotWidth, 0}}));
  for (int i = 0; i < Form1::kSlots; ++i) {
    Label& slot = form_.Z[i];
    auto* label = new QLabel(ToQt(slot.Caption()), frames_[0]);
    label->setObjectName(QString("Z%1").arg(i));
    label->setAccessibleName(ToQt(SlotSpeech(i, slot.Caption())));
    label->setGeometry(Pixels(150 + 390 * i, 210, 315, 255));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(slotFont);
    label->setEnabled(slot.Enabled());
    observed_.push_back(&slot);
    slot.SetObserver([this, &slot, label](Property) {
      label->setText(ToQt(slot.Caption()));
      label->setEnabled(slot.Enabled());
      ScheduleAccessibleUpdate();
    });
    slots_[i] = label;
  }
  // Opaque, so that its immediate repaint during a draw need not paint the window beneath it.
  frames_[0]->setAutoFillBackground(true);
  form_.Frame1.onRefresh = [this] { frames_[0]->repaint(); };
}

QLabel* FormWindow::AddLabel(const char* name, const char* text, QRect place) {
  auto* label = new QLabel(text, frames_[1]);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setTextFormat(Qt::PlainText);
  return label;
}

void FormWindow::AddEdit(const char* name, TextBox& box, QLabel* label, QRect place) {
  auto* edit = new QLineEdit(frames_[1]);
  edit->setObjectName(name);
  edit->setGeometry(place);
  edit->setAlignment(Qt::AlignCenter);
  edit->setAccessibleName(label->text());
  // Screen readers also find the label through the relation: the field is labelled by it. The
  // label has no access key, so this changes nothing for the keyboard.
  label->setBuddy(edit);
  controls_.emplace_back(&box, edit);
  new FieldLink(box, edit);  // owned by the line edit
}

QPushButton* FormWindow::AddButton(const char* name, const char* text, Button& button,
                                   QRect place) {
  auto* widget = new QPushButton(text, frames_[2]);
  widget->setObjectName(name);
  widget->setGeometry(place);
  // Read out without the access key mark and the blanks that make room for the box on SO.
  widget->setAccessibleName(QString(text).remove('&').trimmed());
  // Enter and Esc are the window's, whichever control has the focus.
  widget->setAutoDefault(false);
  BindButton(button, widget);
  return widget;
}

QWidget* FormWindow::SlotFrame() const {
  return frames_[0];
}

void FormWindow::BindCheckBox(CheckBox& box, QCheckBox* widget) {
  widget->setChecked(box.Value() != 0);
  controls_.emplace_back(&box, widget);
  observed_.push_back(&box);
  box.SetObserver([&box, widget](Property property) {
    if (property == Property::Focus) {
      widget->setFocus(Qt::OtherFocusReason);
      return;
    }
    const QSignalBlocker block(widget);
    widget->setChecked(box.Value() != 0);
    widget->setEnabled(box.Enabled());
  });
  connect(widget, &QCheckBox::clicked, this,
          [&box](bool checked) { box.SetValue(checked ? 1 : 0); });
}

void FormWindow::BindButton(Button& button, QPushButton* widget) {
  widget->setEnabled(button.Enabled());
  controls_.emplace_back(&button, widget);
  observed_.push_back(&button);
  button.SetObserver([this, &button, widget](Property property) {
    if (property == Property::Focus) {
      ReturnFocus(button, widget);
      return;
    }
    // Qt passes the focus of a button it disables on to the next control, which a screen reader
    // would announce; it rests on the window instead until the form state moves it, and a
    // screen reader is not told of that rest (it would read the window's title at every draw).
    if (!button.Enabled() && widget->hasFocus()) {
      const Quiet quiet(this, QAccessible::Focus);
      setFocus(Qt::OtherFocusReason);
    }
    widget->setEnabled(button.Enabled());
  });
  connect(widget, &QPushButton::clicked, this, [&button] { button.Press(); });
}

}  // namespace kestrune
