// The drawing core on the form state, without a window: one series and one whole draw command.
#include <benchmark/benchmark.h>

#include "draw/draw_command.h"
#include "draw/draw_series.h"
#include "form/form1.h"
#include "startup/form_events.h"
#include "support/fakes.h"

namespace {

using namespace kestrune;

struct Bench {
  testing::ScriptedClock clock;
  MtGenerator generator;
  testing::MemoryStore store;
  testing::RecordingMessageBox messages;
  testing::RecordingBeeper beeper;
  testing::FakeScreen screen;
  Form1 form{Services{clock, generator, store, messages, beeper, screen}};

  Bench(const char* smallest, const char* largest) {
    ConnectHandlers(form);
    generator.Reseed(14512.1669921875);
    form.MinZ.SetText(smallest);
    form.MaxZ.SetText(largest);
    clock.step = 1.0;  // every pause ends at its first reading
  }
};

// The worst case: ten numbers out of exactly ten, about 29 draws of a number per series.
void BM_ZufallTenOfTen(benchmark::State& state) {
  Bench b("1", "10");
  for (auto _ : state) {
    Zufall(b.form);
    benchmark::DoNotOptimize(b.form.Z[9].Caption().data());
  }
}
BENCHMARK(BM_ZufallTenOfTen);

void BM_OK_ClickNoWait(benchmark::State& state) {
  Bench b("0", "99");
  for (auto _ : state) {
    OK_Click(b.form);
    benchmark::DoNotOptimize(b.form.Z[0].Caption().data());
  }
}
BENCHMARK(BM_OK_ClickNoWait);

// The form state alone: an ordinary keystroke and a megabyte paste into each field.
void BM_KeystrokeInField(benchmark::State& state) {
  Bench b("0", "99");
  b.form.MaxZ.SetText("1");
  for (auto _ : state) {
    b.form.MaxZ.Edit("15", 2);
    b.form.MaxZ.Edit("1", 1);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeystrokeInField);

void BM_MegabytePasteInField(benchmark::State& state) {
  Bench b("0", "99");
  TextBox* fields[] = {&b.form.MinZ, &b.form.MaxZ, &b.form.STX};
  TextBox& field = *fields[state.range(0)];
  const std::string paste(1 << 20, '7');
  for (auto _ : state) {
    field.Edit(paste, paste.size());
    field.SetText("5");
  }
}
BENCHMARK(BM_MegabytePasteInField)
    ->DenseRange(0, 2)
    ->ArgName("field")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
