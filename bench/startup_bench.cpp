// Start-up of Kestrune against the minimal Qt window, on the X display in $DISPLAY: the time from
// process start to its window being mapped, and the peak resident memory, over alternating runs.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Run {
  double milliseconds = 0;
  double peakKb = 0;
};

// Watches the root window for the first top-level window that gets mapped. One connection serves
// every run: an X server without clients resets itself and refuses connections meanwhile.
class MapWatcher {
 public:
  MapWatcher() : connection_(xcb_connect(nullptr, nullptr)) {
    if (const int error = xcb_connection_has_error(connection_); error != 0) {
      throw std::runtime_error("no X display (" + std::to_string(error) + ")");
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }
  ~MapWatcher() { xcb_disconnect(connection_); }
  MapWatcher(const MapWatcher&) = delete;
  MapWatcher& operator=(const MapWatcher&) = delete;

  void Drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  }

  bool WaitForMap(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
        std::free(event);
        if (mapped) return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left.count()));
    }
  }

 private:
  xcb_connection_t* connection_;
};

Run StartOnce(MapWatcher& watcher, const std::string& program) {
  watcher.Drain();
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Run run;
  if (!watcher.WaitForMap(20000)) throw std::runtime_error("no window from " + program);
  run.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Let it paint once before it goes, so the peak includes the first frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.peakKb = static_cast<double>(usage.ru_maxrss);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_StartupAgainstMinimalWindow(benchmark::State& state) {
  const char* kestrune = std::getenv("KESTRUNE_PROGRAM");
  const char* minimal = std::getenv("MINIMAL_PROGRAM");
  if (kestrune == nullptr || minimal == nullptr) {
    state.SkipWithError("set KESTRUNE_PROGRAM and MINIMAL_PROGRAM");
    return;
  }
  constexpr int kRuns = 20;
  std::vector<double> kTime, mTime, kPeak, mPeak;
  MapWatcher watcher;
  for (auto _ : state) {
    StartOnce(watcher, kestrune);  // warm the caches for both
    StartOnce(watcher, minimal);
    for (int i = 0; i < kRuns; ++i) {
      const Run k = StartOnce(watcher, kestrune);
      const Run m = StartOnce(watcher, minimal);
      state.SetIterationTime(k.milliseconds / 1000);
      kTime.push_back(k.milliseconds);
      mTime.push_back(m.milliseconds);
      kPeak.push_back(k.peakKb);
      mPeak.push_back(m.peakKb);
    }
  }
  state.counters["kestrune_ms"] = Median(kTime);
  state.counters["minimal_ms"] = Median(mTime);
  state.counters["time_ratio"] = Median(kTime) / Median(mTime);
  state.counters["kestrune_peak_kb"] = Median(kPeak);
  state.counters["minimal_peak_kb"] = Median(mPeak);
  state.counters["peak_ratio"] = Median(kPeak) / Median(mPeak);
}
BENCHMARK(BM_StartupAgainstMinimalWindow)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
