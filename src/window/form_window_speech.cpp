#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "form/form1.h"
#include "form/speech.h"
#include "window/accessibility.h"
#include "window/form_window.h"
#include "window/qt_text.h"

// What the window tells a screen reader beyond each control's own name and state: the slots'
// names and the drawn series.

namespace kestrune {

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
    const QString name = ToQt(SlotSpeech(i, caption));
    if (slots_[i]->accessibleName() != name) slots_[i]->setAccessibleName(name);
  }
  // The series is read out with OK whenever the focus comes to it. Its change is not told: at
  // the end of a draw the series is announced once (AnnounceSeries).
  const QString series = ToQt(SeriesSpeech(captions));
  if (frames_[0]->accessibleName() != series) frames_[0]->setAccessibleName(series);
  if (ok_->accessibleDescription() != series) {
    const Quiet quiet(ok_, QAccessible::DescriptionChanged);
    ok_->setAccessibleDescription(series);
  }
}

void FormWindow::AnnounceSeries() {
  std::vector<std::string> captions;
  captions.reserve(form_.Z.size());
  for (const Label& slot : form_.Z) captions.push_back(slot.Caption());
  Announce(ok_, ToQt(SeriesSpeech(captions)));
}

}  // namespace kestrune
