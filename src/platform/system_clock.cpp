/*
 * Reads the local wall clock and gives it as seconds since local midnight and as date and time
 * texts. Each public call takes its own fresh reading, so two calls may straddle a change of
 * second.
 */
#include "platform/system_clock.h"

#include <chrono>
#include <ctime>

namespace kestrune {
namespace {

struct LocalNow {
  std::tm fields{};
  double fraction = 0.0;  // seconds past the whole second
};

LocalNow Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t whole = system_clock::to_time_t(now);
  LocalNow result;
#ifdef _WIN32
  localtime_s(&result.fields, &whole);  // the Windows C runtime's, with its arguments swapped
#else
  localtime_r(&whole, &result.fields);
#endif
  const auto sinceWhole = now - system_clock::from_time_t(whole);
  result.fraction = duration<double>(sinceWhole).count();
  if (result.fraction < 0.0) result.fraction = 0.0;  // to_time_t may round up on some systems
  return result;
}

std::string Format(const char* pattern) {
  const LocalNow now = Now();
  char buffer[32] = {};
  // A text that overflows the 32 bytes makes strftime return 0, and so gives an empty string.
  const std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &now.fields);
  return std::string(buffer, n);
}

}  // namespace

float SystemClock::DayTimer() {
  const LocalNow now = Now();
  // At 13:05:07.25 this gives 13*3600 + 5*60 + 7 + 0.25 = 47107.25.
  const double seconds =
      now.fields.tm_hour * 3600.0 + now.fields.tm_min * 60.0 + now.fields.tm_sec + now.fraction;
  return static_cast<float>(seconds);
}

std::string SystemClock::DateText() {
  return Format("%m-%d-%Y");
}

std::string SystemClock::TimeText() {
  return Format("%H:%M:%S");
}

}  // namespace kestrune
