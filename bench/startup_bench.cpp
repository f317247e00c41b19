// Start-up of Kestrune against the minimal Qt window, on the X display in $DISPLAY: the time from
// process start to its window being mapped and to its first frame being drawn (the first damage
// the X server reports in it), and the peak resident memory, over alternating runs.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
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
  double mapMs = 0;
  double frameMs = 0;
  double peakKb = 0;
};

// Watches the root window for top-level windows: each one made gets a damage record, so the
// first pixels drawn into it are seen, and the first one mapped is noted. One connection serves
// every run: an X server without clients resets itself and refuses connections meanwhile.
class FrameWatcher {
 public:
  FrameWatcher() : connection_(xcb_connect(nullptr, nullptr)) {
    if (const int error = xcb_connection_has_error(connection_); error != 0) {
      throw std::runtime_error("no X display (" + std::to_string(error) + ")");
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (damage == nullptr || damage->present == 0) throw std::runtime_error("no DAMAGE extension");
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    std::free(xcb_damage_query_version_reply(
        connection_,
        xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }
  ~FrameWatcher() { xcb_disconnect(connection_); }
  FrameWatcher(const FrameWatcher&) = delete;
  FrameWatcher& operator=(const FrameWatcher&) = delete;

  void Drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  }

  // Waits for the first map and the first frame; the times are counted from `start`.
  bool Watch(std::chrono::steady_clock::time_point start, int timeoutMs, Run& run) {
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    auto since = [start] {
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
          .count();
    };
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const int type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
          const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
          xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                            XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
          xcb_flush(connection_);
        } else if (type == XCB_MAP_NOTIFY && run.mapMs == 0) {
          run.mapMs = since();
        } else if (type == damageEvent_ && run.frameMs == 0) {
          run.frameMs = since();
        }
        std::free(event);
        if (run.mapMs > 0 && run.frameMs > 0) return true;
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
  int damageEvent_ = 0;
};

Run StartOnce(FrameWatcher& watcher, const std::string& program) {
  watcher.Drain();
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Run run;
  if (!watcher.Watch(start, 20000, run)) throw std::runtime_error("no frame from " + program);
  // Let it settle before it goes, so the peak includes everything the first frame needed.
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
  constexpr int kRuns = 21;
  std::vector<double> kMap, mMap, kFrame, mFrame, kPeak, mPeak;
  FrameWatcher watcher;
  for (auto _ : state) {
    StartOnce(watcher, kestrune);  // warm the caches for both
    StartOnce(watcher, minimal);
    for (int i = 0; i < kRuns; ++i) {
      const Run k = StartOnce(watcher, kestrune);
      const Run m = StartOnce(watcher, minimal);
      state.SetIterationTime(k.frameMs / 1000);
      kMap.push_back(k.mapMs);
      mMap.push_back(m.mapMs);
      kFrame.push_back(k.frameMs);
      mFrame.push_back(m.frameMs);
      kPeak.push_back(k.peakKb);
      mPeak.push_back(m.peakKb);
    }
  }
  state.counters["kestrune_frame_ms"] = Median(kFrame);
  state.counters["minimal_frame_ms"] = Median(mFrame);
  state.counters["frame_ratio"] = Median(kFrame) / Median(mFrame);
  state.counters["kestrune_map_ms"] = Median(kMap);
  state.counters["minimal_map_ms"] = Median(mMap);
  state.counters["map_ratio"] = Median(kMap) / Median(mMap);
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
