#include "app/form_window.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWindow>
#include <cmath>

#include "app/accessibility.h"
#include "app/field_link.h"
#include "app/qt_text.h"
#include "app/window_font.h"
#include "form/form1.h"

namespace kestrune {
namespace {

// All places and sizes are in twips, as laid out; they become pixels through the twips per pixel.
constexpr int kClientWidth = 4215;
constexpr int kClientHeight = 2325;
constexpr int kCreatedLeft = 45;
constexpr int kCreatedTop = 285;

constexpr int kFrameWatchStepMs = 10;
constexpr int kFrameWatchSteps = 200;
constexpr int kRefocusDelayMs = 100;    // long enough for a screen reader to take in a draw's end
constexpr qreal kWindowFontSize = 7.5;  // points, largest at which the captions are tried
constexpr qreal kSlotFontSize = 12;     // points, bold

const char* const kCaption = "Kestrune  v" KESTRUNE_VERSION;
const char* const kLabel1 = "kleinste Zahl (0-xx):";
const char* const kLabel2 = "größte Zahl (xx-99):";
const char* const kLabel3 = "Anzahl der Zahlen:";
const char* const kDuplicates = "Doppelte Zahlen";
const char* const kDraw = "&OK";
const char* const kSort = "     &Sortieren";  // the blanks clear the auto-sort box lying on it
const char* const kExit = "E&xit";
const char* const kAutoSortName = "automatisch sortieren";

// The window icon's pixels, built in the form Qt keeps them in: reading an image file would bring
// an image reader (and, with its format guessed, every image plugin there is) and a conversion
// into memory before the window shows.
constexpr int kIconSize = 64;
constexpr QRgb kIconPixels[kIconSize * kIconSize] = {
#include "app/window_icon_pixels.inc"
};

QIcon WindowIcon() {
  const QImage image(reinterpret_cast<const uchar*>(kIconPixels), kIconSize, kIconSize,
                     QImage::Format_ARGB32_Premultiplied);
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

FormWindow::FormWindow(Form1& form, float tppX, float tppY)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      form_(form),
      tppX_(tppX > 0 ? tppX : 15),
      tppY_(tppY > 0 ? tppY : 15) {
  setWindowTitle(kCaption);
  setWindowIcon(WindowIcon());
  SetAccessibleRole(this, QAccessible::Window);  // before anything asks for its interface
  setAccessibleName(kCaption);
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
  QLabel* label1 = AddLabel("Label1", kLabel1, Pixels(120, 240, 1425, 255));
  QLineEdit* minZ = AddEdit("MinZ", form_.MinZ, label1, Pixels(1620, 210, 345, 285));
  QLabel* label2 = AddLabel("Label2", kLabel2, Pixels(120, 600, 1455, 255));
  QLineEdit* maxZ = AddEdit("MaxZ", form_.MaxZ, label2, Pixels(1620, 540, 345, 285));
  QLabel* label3 = AddLabel("Label3", kLabel3, Pixels(2190, 240, 1395, 225));
  QLineEdit* stx = AddEdit("STX", form_.STX, label3, Pixels(3630, 210, 345, 285));
  QApplication::setFont(applicationFont);

  auto* dpp = new QCheckBox(kDuplicates, frames_[1]);
  dpp->setObjectName("DPP");
  dpp->setGeometry(Pixels(2190, 600, 1545, 225));
  BindCheckBox(form_.DPP, dpp);

  QPushButton* ok = AddButton("OK", kDraw, form_.OK, Pixels(150, 240, 1215, 405));
  ok->setDefault(true);
  ok->installEventFilter(this);
  ok_ = ok;
  QPushButton* so = AddButton("SO", kSort, form_.SO, Pixels(1440, 240, 1215, 405));
  QPushButton* ex = AddButton("EX", kExit, form_.EX, Pixels(2730, 240, 1215, 405));

  // Created after SO, so it lies in front of the button's face and takes the clicks on its square.
  auto* soc = new QCheckBox(frames_[2]);
  soc->setObjectName("SOC");
  soc->setAccessibleName(kAutoSortName);
  soc->setGeometry(Pixels(1545, 330, 225, 225));
  BindCheckBox(form_.SOC, soc);
  soc->raise();

  focusOrder_ = {ok, soc, so, ex, minZ, maxZ, stx, dpp};
  QWidget* previous = nullptr;
  for (QWidget* widget : focusOrder_) {
    widget->setFocusPolicy(Qt::StrongFocus);
    if (previous != nullptr) setTabOrder(previous, widget);
    previous = widget;
  }

  focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
  form_.onClosed = [this] { close(); };
  // On Wayland the compositor places the window; the positions Qt reports there are made up.
  form_.window.SetPlaceable(!QGuiApplication::platformName().startsWith("wayland"));
  form_.window.onMove = [this] {
    move(static_cast<int>(std::lround(form_.window.Left() / tppX_)),
         static_cast<int>(std::lround(form_.window.Top() / tppY_)));
  };
  ReportGeometry();
  UpdateAccessibleTexts();
}

FormWindow::~FormWindow() {
  // The children go after this destructor and move the focus as they go.
  disconnect(focusConnection_);
  // The form state outlives this window: stop it from reaching into deleted widgets. The text
  // boxes' links clear their own observers.
  for (Control* control : observed_) control->SetObserver(nullptr);
  form_.Frame1.onRefresh = nullptr;
  form_.onClosed = nullptr;
  form_.window.onMove = nullptr;
  form_.window.SetPlaceable(true);
}

std::vector<CaptionRoom> FormWindow::CaptionRooms() const {
  QStyleOptionButton option;
  option.initFrom(this);
  const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) +
                  style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
  const int buttonMargins = 8;
  auto width = [this](int twips) { return Pixels(0, 0, twips, 0).width(); };
  auto shown = [](const char* caption) { return QString(caption).remove('&'); };
  return {{kLabel1, width(1425), 0},
          {kLabel2, width(1455), 0},
          {kLabel3, width(1395), 0},
          {kDuplicates, width(1545), box},
          {shown(kDraw), width(1215), buttonMargins},
          {shown(kSort), width(1215), buttonMargins},
          {shown(kExit), width(1215), buttonMargins}};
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
    label->setAccessibleName(SlotSpeech(i, slot.Caption()));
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

void FormWindow::ScheduleAccessibleUpdate() {
  // During a draw no events run, so the slots' names and the series are told once, when it ends,
  // not for every rolling pass; outside a draw, as soon as the handler that changed them returns.
  if (accessibleUpdatePending_) return;
  accessibleUpdatePending_ = true;
  QTimer::singleShot(0, this, [this] { UpdateAccessibleTexts(); });
}

void FormWindow::UpdateAccessibleTexts() {
  accessibleUpdatePending_ = false;
  std::vector<std::string> captions;
  for (int i = 0; i < Form1::kSlots; ++i) {
    const std::string& caption = form_.Z[i].Caption();
    captions.push_back(caption);
    const QString name = SlotSpeech(i, caption);
    if (slots_[i]->accessibleName() != name) slots_[i]->setAccessibleName(name);
  }
  // The series is read out with OK whenever the focus comes to it, as after every draw.
  const QString series = SeriesSpeech(captions);
  if (frames_[0]->accessibleName() != series) frames_[0]->setAccessibleName(series);
  if (ok_->accessibleDescription() != series) ok_->setAccessibleDescription(series);
}

QLabel* FormWindow::AddLabel(const char* name, const char* text, QRect place) {
  auto* label = new QLabel(text, frames_[1]);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLineEdit* FormWindow::AddEdit(const char* name, TextBox& box, const QLabel* label, QRect place) {
  auto* edit = new QLineEdit(frames_[1]);
  edit->setObjectName(name);
  edit->setGeometry(place);
  edit->setAlignment(Qt::AlignCenter);
  edit->setAccessibleName(label->text());
  controls_.emplace_back(&box, edit);
  new FieldLink(box, edit);  // owned by the line edit
  return edit;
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
    // would announce; it rests on the window instead until the form state moves it.
    if (!button.Enabled() && widget->hasFocus()) setFocus(Qt::OtherFocusReason);
    widget->setEnabled(button.Enabled());
  });
  connect(widget, &QPushButton::clicked, this, [&button] { button.Press(); });
}

void FormWindow::ReturnFocus(const Control& control, QWidget* widget) {
  // After a draw the focus comes back to OK from the window, where it rested. A screen reader
  // reads OK and the new series out only when it sees the focus arrive, which it does not when it
  // gets both moves in one burst; so while one listens, the focus comes back a moment later.
  if (QApplication::focusWidget() != this || !QAccessible::isActive()) {
    widget->setFocus(Qt::OtherFocusReason);
    return;
  }
  QTimer::singleShot(kRefocusDelayMs, widget, [this, &control, widget] {
    // Unless the user moved the focus meanwhile.
    if (QApplication::focusWidget() == this && form_.Focused() == &control) {
      widget->setFocus(Qt::OtherFocusReason);
    }
  });
}

void FormWindow::OnFocusChanged(QWidget* now) {
  for (auto& [control, widget] : controls_) {
    if (widget != now) continue;
    if (form_.Focused() == control) return;  // the window came back, or the form moved it here
    control->SetFocus();
    if (auto* box = dynamic_cast<TextBox*>(control)) box->GotFocus();
    return;
  }
}

void FormWindow::FocusFirstEnabled() {
  for (QWidget* widget : focusOrder_) {
    if (widget->isEnabled()) {
      widget->setFocus(Qt::ActiveWindowFocusReason);
      return;
    }
  }
}

bool FormWindow::focusNextPrevChild(bool next) {
  const auto count = static_cast<int>(focusOrder_.size());
  int at = -1;
  for (int i = 0; i < count; ++i) {
    if (focusOrder_[i] == focusWidget()) at = i;
  }
  for (int step = 1; step <= count; ++step) {
    const int i = ((at + (next ? step : -step)) % count + count) % count;
    QWidget* candidate = focusOrder_[i];
    if (candidate->isEnabled()) {
      candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

bool FormWindow::IsEnter(const QKeyEvent& event) {
  const bool plain = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  return plain && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

void FormWindow::PressEnter(const QKeyEvent& event) {
  // A held Enter draws once: the key's repeats, which pile up while a draw runs no events, are
  // dropped until it is released.
  if (event.isAutoRepeat() && enterHeld_) return;
  enterHeld_ = true;
  form_.OK.Press();  // does nothing while OK is disabled
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  // OK, as the default button, would take Enter itself; it goes the window's way instead.
  if (event->type() == QEvent::KeyPress && IsEnter(*static_cast<QKeyEvent*>(event))) {
    PressEnter(*static_cast<QKeyEvent*>(event));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  if (IsEnter(*event)) {
    PressEnter(*event);
    return;
  }
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && event->key() == Qt::Key_Escape) {
    form_.EX.Press();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FormWindow::keyReleaseEvent(QKeyEvent* event) {
  if (IsEnter(*event) && !event->isAutoRepeat()) enterHeld_ = false;
  QWidget::keyReleaseEvent(event);
}

void FormWindow::ReportGeometry() {
  // Until the window system has framed the window its outer size is the client area's; the frame
  // comes after the first show (WatchForFrame).
  const QRect outer = windowHandle() != nullptr ? windowHandle()->frameGeometry() : frameGeometry();
  WindowState state = WindowState::Normal;
  if (isMinimized()) {
    state = WindowState::Minimized;
  } else if (isMaximized()) {
    state = WindowState::Maximized;
  }
  form_.window.Report(static_cast<float>(outer.y()) * tppY_, static_cast<float>(outer.x()) * tppX_,
                      static_cast<float>(outer.width()) * tppX_,
                      static_cast<float>(outer.height()) * tppY_, state);
}

void FormWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (frameWatch_ == nullptr) WatchForFrame();
}

void FormWindow::WatchForFrame() {
  // A window manager frames the window some time after it is mapped and Qt tells nobody when; the
  // frame is looked for until it comes, for two seconds at most (a bare X server never frames).
  frameWatch_ = new QTimer(this);
  frameWatch_->setInterval(kFrameWatchStepMs);
  connect(frameWatch_, &QTimer::timeout, this, [this, ticks = 0]() mutable {
    const bool framed = windowHandle() != nullptr && !windowHandle()->frameMargins().isNull();
    if (framed) {
      ReportGeometry();
      form_.window.Framed();
    }
    if (framed || ++ticks >= kFrameWatchSteps) frameWatch_->stop();
  });
  frameWatch_->start();
}

void FormWindow::moveEvent(QMoveEvent* event) {
  ReportGeometry();
  QWidget::moveEvent(event);
}

void FormWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) ReportGeometry();
  QWidget::changeEvent(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  form_.Unload();  // the close is never refused; a second unload does nothing
  event->accept();
}

}  // namespace kestrune
