// The real window on the X display in $DISPLAY: one rolling pass without its pause (draw and
// repaint), the repaint alone, and keystrokes and megabyte pastes into the fields.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "app/toolkit.h"
#include "draw/draw_series.h"
#include "form/form1.h"
#include "platform/qt_message_box.h"
#include "platform/qt_screen.h"
#include "platform/system_clock.h"
#include "runtime/mt_generator.h"
#include "startup/form_events.h"
#include "support/fakes.h"
#include "window/form_window.h"

namespace {

using namespace kestrune;

// The scripted clock, whose pauses end at once, or the real one.
struct BenchClock final : Clock {
  testing::ScriptedClock scripted;
  SystemClock system;
  Clock* use = &scripted;
  float DayTimer() override { return use->DayTimer(); }
  std::string DateText() override { return use->DateText(); }
  std::string TimeText() override { return use->TimeText(); }
};

// One shown window for all benchmarks; a draw's pause is left out unless the real clock is used.
struct Window {
  BenchClock clock;
  MtGenerator generator;
  testing::MemoryStore store;
  testing::RecordingMessageBox messages;
  testing::RecordingBeeper beeper;
  QtScreen screen;
  Form1 form{Services{clock, generator, store, messages, beeper, screen}};
  FormWindow window{form, screen.TwipsPerPixelX(), screen.TwipsPerPixelY()};

  Window() {
    clock.scripted.step = 1.0;
    ConnectHandlers(form);
    store.values = {{"Sort", "0"}};  // the window as designed, auto-sort off
    Form_Load(form);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    QApplication::processEvents();
  }

  static Window* shown;
  static Window& Get() { return *shown; }
};

Window* Window::shown = nullptr;

void BM_PassWithoutPause(benchmark::State& state) {
  Window& w = Window::Get();
  w.form.SOC.SetValue(static_cast<int>(state.range(0)));
  for (auto _ : state) Zufall(w.form);
  w.form.SOC.SetValue(0);
}
BENCHMARK(BM_PassWithoutPause)->Arg(0)->Arg(1)->ArgName("sorted");

// A whole draw of one pass with the real clock: the 5 ms pause, the draw and the repaint. The
// pause ends with the first timer reading past its mark, so its length follows the timer's
// single-precision steps (4 ms before 18:12, 8 ms after).
void BM_OnePassWithRealPause(benchmark::State& state) {
  Window& w = Window::Get();
  w.clock.use = &w.clock.system;
  w.form.STX.SetText("1");
  w.form.MaxZ.SetText("1");  // 0 to 1 gives a single pass
  for (auto _ : state) w.form.OK.Press();
  w.form.STX.SetText("10");
  w.form.MaxZ.SetText("99");
  w.clock.use = &w.clock.scripted;
}
BENCHMARK(BM_OnePassWithRealPause)->Unit(benchmark::kMillisecond);

void BM_SlotFrameRepaint(benchmark::State& state) {
  Window& w = Window::Get();
  for (auto _ : state) w.form.Frame1.Refresh();
}
BENCHMARK(BM_SlotFrameRepaint);

// A digit typed at the end of "1" and deleted again: two keystrokes through Qt and the handler.
void BM_KeystrokeInRealField(benchmark::State& state) {
  Window& w = Window::Get();
  auto* edit = w.window.findChild<QLineEdit*>("MaxZ");
  edit->setFocus();
  w.form.MaxZ.SetText("1");
  edit->setCursorPosition(1);
  for (auto _ : state) {
    QTest::keyClick(edit, Qt::Key_5);
    QTest::keyClick(edit, Qt::Key_Backspace);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeystrokeInRealField);

void BM_MegabytePasteInRealField(benchmark::State& state) {
  Window& w = Window::Get();
  const char* names[] = {"MinZ", "MaxZ", "STX"};
  auto* edit = w.window.findChild<QLineEdit*>(names[state.range(0)]);
  QApplication::clipboard()->setText(QString(1 << 20, QChar('7')));
  edit->setFocus();
  for (auto _ : state) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  }
}
BENCHMARK(BM_MegabytePasteInRealField)
    ->DenseRange(0, 2)
    ->ArgName("field")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
  PrepareToolkit();
  QApplication app(argc, argv);
  // Made after the application and gone before it.
  Window window;
  Window::shown = &window;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
