// Ten thousand draws in one process, over every combination of the options and a spread of counts
// and ranges: every series keeps to its range, count and duplicate rule, and no memory is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <set>
#include <string>

#include "runtime/conversions.h"
#include "runtime/text.h"
#include "support/form_fixture.h"

namespace {

// Live heap blocks of this test program: every new adds one, every delete takes one away.
std::atomic<long> liveBlocks{0};

}  // namespace

// Every replaceable form, so that no block is taken by one allocator and given back to another:
// the library may use any of them (GoogleTest takes some buffers through the nothrow form).
namespace {

// Aligned blocks are cut out of a larger block, whose address is kept just before them: the same
// code on every C runtime (Windows' has no aligned_alloc).
void* Take(std::size_t size, std::size_t alignment = 0) {
  size = size == 0 ? 1 : size;
  void* block = nullptr;
  if (alignment == 0) {
    block = std::malloc(size);
  } else if (alignment = std::max(alignment, alignof(void*));
             void* whole = std::malloc(size + alignment + sizeof(void*))) {
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(whole) + sizeof(void*);
    block = reinterpret_cast<void*>((first + alignment - 1) / alignment * alignment);
    static_cast<void**>(block)[-1] = whole;
  }
  if (block != nullptr) ++liveBlocks;
  return block;
}

void* TakeOrThrow(std::size_t size, std::size_t alignment = 0) {
  void* block = Take(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void GiveBack(void* block, bool aligned = false) noexcept {
  if (block == nullptr) return;
  --liveBlocks;
  std::free(aligned ? static_cast<void**>(block)[-1] : block);
}

}  // namespace

void* operator new(std::size_t size) {
  return TakeOrThrow(size);
}
void* operator new[](std::size_t size) {
  return TakeOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Take(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Take(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return TakeOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return TakeOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Take(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Take(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept {
  GiveBack(block);
}
void operator delete[](void* block) noexcept {
  GiveBack(block);
}
void operator delete(void* block, std::size_t) noexcept {
  GiveBack(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  GiveBack(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  GiveBack(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  GiveBack(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  GiveBack(block, true);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  GiveBack(block, true);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  GiveBack(block, true);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  GiveBack(block, true);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  GiveBack(block, true);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  GiveBack(block, true);
}

namespace kestrune {
namespace {

using testing::FormFixture;

struct Request {
  int smallest, largest, count, duplicates, sorted;
  bool inverted;  // the fields hold the range the wrong way round (allowed with duplicates)
};

Request NextRequest(std::mt19937& random, int round) {
  Request r{};
  r.duplicates = round % 2;
  r.sorted = (round / 2) % 2;
  r.count = 1 + static_cast<int>(random() % 10);
  if (r.duplicates == 1) {
    r.smallest = -9 + static_cast<int>(random() % 108);  // -9..98
    r.largest = r.smallest + 1 + static_cast<int>(random() % (99 - r.smallest));
  } else {
    r.smallest = -9 + static_cast<int>(random() % (100 - r.count + 1));  // room for the count
    const int lowest = r.smallest + r.count - 1;
    r.largest = lowest + static_cast<int>(random() % (99 - lowest + 1));
  }
  r.inverted = r.duplicates == 1 && random() % 4 == 0;
  return r;
}

void ExpectSeries(const FormFixture& f, const Request& r, int round) {
  std::multiset<double> seen;
  std::vector<double> series;
  for (int i = 0; i < Form1::kSlots; ++i) {
    const std::string& caption = f.form.Z[i].Caption();
    if (i >= r.count) {
      ASSERT_EQ(caption, "__") << "round " << round;
      continue;
    }
    ASSERT_EQ(caption.size(), 2U) << "round " << round;
    const double value = NumOf(caption);
    ASSERT_GE(value, r.smallest) << "round " << round;
    ASSERT_LE(value, r.largest) << "round " << round;
    ASSERT_EQ(caption, RightChars("00" + NumText(value), 2));
    if (r.duplicates == 0) {
      ASSERT_EQ(seen.count(value), 0U) << "repeat in round " << round;
    }
    seen.insert(value);
    series.push_back(value);
  }
  if (r.sorted == 1) {
    ASSERT_TRUE(std::is_sorted(series.begin(), series.end())) << round;
  }
}

TEST(Soak, TenThousandDrawsKeepTheirRulesAndNoMemory) {
  FormFixture f;
  f.generator.script = {};  // real pseudo-random numbers
  f.clock.step = 1.0;       // every pause ends at its first reading
  std::mt19937 random(2026);
  long liveAfterWarmUp = 0;
  for (int round = 0; round < 10000; ++round) {
    if (round == 200) liveAfterWarmUp = liveBlocks.load();
    const Request r = NextRequest(random, round);
    f.form.DPP.SetValue(r.duplicates);
    f.form.SOC.SetValue(r.sorted);
    f.form.STX.SetText(std::to_string(r.count));
    f.form.MinZ.SetText(std::to_string(r.inverted ? r.largest : r.smallest));
    f.form.MaxZ.SetText(std::to_string(r.inverted ? r.smallest : r.largest));
    f.form.OK.Press();
    ASSERT_TRUE(f.messages.shown.empty()) << "round " << round;
    ASSERT_EQ(NumOf(f.form.MinZ.Text()), r.smallest) << "round " << round;
    ExpectSeries(f, r, round);
    ASSERT_TRUE(f.form.OK.Enabled());
    f.repaints.clear();
  }
  ASSERT_GT(liveAfterWarmUp, 0) << "the block count must see the fixture's own blocks";
  EXPECT_LE(liveBlocks.load(), liveAfterWarmUp) << "heap blocks kept by the draws";
}

}  // namespace
}  // namespace kestrune
