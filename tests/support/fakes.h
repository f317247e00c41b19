#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/beeper.h"
#include "runtime/clock.h"
#include "runtime/message_box.h"
#include "runtime/mt_generator.h"
#include "runtime/screen.h"
#include "runtime/settings_store.h"

namespace kestrune::testing {

/// A clock that advances a set step at every DayTimer reading and shows fixed texts.
class ScriptedClock final : public Clock {
 public:
  // Kept in double so that small steps add up; each reading is rounded to float as the timer is.
  double now = 37230.5;
  double step = 0.001;
  std::size_t readings = 0;
  std::vector<std::string> dates{"03-15-2024"};
  std::vector<std::string> times{"10:20:30"};
  /// When set, a reading that reaches this wraps to 0, as the timer does at midnight.
  double wrapAt = 0;

  float DayTimer() override {
    // A pause that never ends would hang the test run; fail it instead.
    if (++readings > 10'000'000) throw std::runtime_error("the clock was read without end");
    const auto reading = static_cast<float>(now);
    now += step;
    if (wrapAt > 0 && now >= wrapAt) now -= wrapAt;
    return reading;
  }
  std::string DateText() override { return Next(dates, dateReads_); }
  std::string TimeText() override { return Next(times, timeReads_); }

 private:
  static std::string Next(const std::vector<std::string>& texts, std::size_t& reads) {
    const std::string& text = texts[std::min(reads, texts.size() - 1)];
    ++reads;
    return text;
  }
  std::size_t dateReads_ = 0;
  std::size_t timeReads_ = 0;
};

/// A generator that returns a scripted list of r, over and over, and records its seeds. With an
/// empty script it draws real pseudo-random numbers from a fixed seed.
class ScriptedGenerator final : public Generator {
 public:
  std::vector<float> script;
  std::size_t calls = 0;
  std::vector<double> seeds;

  ScriptedGenerator() { random_.Reseed(1.0); }

  float UnitRand() override {
    const std::size_t call = calls++;
    return script.empty() ? random_.UnitRand() : script[call % script.size()];
  }
  void Reseed(double seed) override { seeds.push_back(seed); }

 private:
  MtGenerator random_;
};

/// An in-memory settings store that records every write in order.
class MemoryStore final : public SettingsStore {
 public:
  std::map<std::string, std::string> values;  // by key; app and section are recorded apart
  std::vector<std::string> readKeys;
  std::vector<std::pair<std::string, std::string>> writes;
  std::vector<std::pair<std::string, std::string>> addresses;  // (app, section) of every access

  std::string ReadSetting(const std::string& app, const std::string& section,
                          const std::string& key, const std::string& fallback) override {
    addresses.emplace_back(app, section);
    readKeys.push_back(key);
    const auto found = values.find(key);
    return found == values.end() ? fallback : found->second;
  }
  void WriteSetting(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& text) override {
    addresses.emplace_back(app, section);
    writes.emplace_back(key, text);
    values[key] = text;
  }
};

struct Message {
  std::string prompt;
  std::string title;
  bool operator==(const Message&) const = default;
};

class RecordingMessageBox final : public MessageBox {
 public:
  std::vector<Message> shown;
  std::function<void()> whileShown;  // runs as if the box were open
  void MsgOk(const std::string& prompt, const std::string& title) override {
    shown.push_back({prompt, title});
    if (whileShown) whileShown();
  }
};

class RecordingBeeper final : public Beeper {
 public:
  int beeps = 0;
  void Beep() override { ++beeps; }
};

/// A screen of 1024 x 768 pixels at 15 twips per pixel unless told otherwise.
class FakeScreen final : public Screen {
 public:
  float tppX = 15;
  float tppY = 15;
  float width = 1024 * 15;
  float height = 768 * 15;
  float TwipsPerPixelX() override { return tppX; }
  float TwipsPerPixelY() override { return tppY; }
  float Width() override { return width; }
  float Height() override { return height; }
};

}  // namespace kestrune::testing
