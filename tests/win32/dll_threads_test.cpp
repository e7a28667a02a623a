// The loaded DLL called from several threads at once, each thread with its
// own buffers: two generations at the same time, and all seven exports
// together, give the results of the same calls made one after the other;
// and no call needs more of its thread's stack than the header says.
// Previews are recorded by a stand-in opengl32.dll that keeps each thread's
// calls apart, as each thread would draw into its own rendering context.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "qz/export_names.h"
#include "random_map.hpp"
#include "clock.hpp"
#include "dll_under_test.hpp"
#include "generate_map.hpp"
#include "host_call.hpp"

namespace qz::win32 {
namespace {

using test::RandomMaps;

// Threads wait here so that their first calls start together.
class StartLine {
 public:
  explicit StartLine(int runners) : waiting_(runners) {}
  void arriveAndWait() {
    waiting_.fetch_sub(1);
    while (waiting_.load() > 0) std::this_thread::yield();
  }

 private:
  std::atomic<int> waiting_;
};

// Failures seen on worker threads, reported by the main thread (GoogleTest
// assertions are not thread-safe in this build).
class Failures {
 public:
  void add(const std::string& what) {
    std::lock_guard lock(mutex_);
    if (list_.size() < 10) list_.push_back(what);
    ++count_;
  }
  std::size_t count() const { return count_; }
  std::string summary() const {
    std::string out;
    for (const std::string& s : list_) out += s + "\n";
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> list_;
  std::size_t count_ = 0;
};

// The core's arena for a generation call and a seed, computed once per seed.
class CoreGenerations {
 public:
  CoreGenerations(const HostCall& call, const MapArguments& m) : call_(call), m_(m) {}
  const std::vector<std::uint8_t>& forSeed(std::uint32_t seed) {
    std::lock_guard lock(mutex_);
    auto [it, added] = bySeed_.try_emplace(seed);
    if (added) {
      it->second = call_.arena;
      const auto sizes = *mapSizes(m_.rows, m_.cols);
      std::vector<std::int16_t> grid(sizes.samples);
      std::vector<std::uint8_t> mask(sizes.cells), levels(sizes.cells);
      generateSeeded({grid, mask, levels}, m_.rows, m_.cols, m_.heightRange, m_.seaLevel, seed);
      std::memcpy(it->second.data() + call_.words[0].value, grid.data(), grid.size() * 2);
      std::memcpy(it->second.data() + call_.words[1].value, mask.data(), mask.size());
      std::memcpy(it->second.data() + call_.words[2].value, levels.data(), levels.size());
    }
    return it->second;
  }

 private:
  const HostCall& call_;
  MapArguments m_;
  std::mutex mutex_;
  std::map<std::uint32_t, std::vector<std::uint8_t>> bySeed_;
};

// One generation checked against the core for the second of the call; a
// call whose second changed underway is not checked. True when checked.
bool generateAndCheck(const HostCall& call, CoreGenerations& core, Failures& failures) {
  const std::uint32_t seed = clockSeed();
  const CallOutcome outcome = runHostCall(call);
  if (clockSeed() != seed) return false;
  if (outcome.arena != core.forSeed(seed)) failures.add(call.label + " differs from the core");
  return true;
}

class DllThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(libraryUnderTest(), nullptr) << "QZRandomMapFuncs.dll did not load";
    ASSERT_NE(GetProcAddress(GetModuleHandleA("opengl32.dll"), "qzStandInCalls"), nullptr)
        << "the DLL is bound to Wine's builtin opengl32, not the stand-in";
  }
};

TEST_F(DllThreads, TwoGenerationsAtTheSameTimeEachGiveTheCoreResult) {
  RandomMaps random(6060);
  const MapArguments kMaps[] = {{512, 512, 512, 128, 0}, {256, 256, 256, 40, 0}};
  const HostCall calls[] = {mapCall(qz::exportName::QZGenRandom, kMaps[0], random),
                            mapCall(qz::exportName::QZGenRandom, kMaps[1], random)};
  CoreGenerations core[] = {{calls[0], kMaps[0]}, {calls[1], kMaps[1]}};
  Failures failures;
  std::atomic<int> checked{0};
  constexpr int kRounds = 100;
  for (int round = 0; round < kRounds; ++round) {
    StartLine start(2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
      // Both threads make the same call in even rounds, different ones in odd.
      const int which = round % 2 ? t : 0;
      threads.emplace_back([&, which] {
        start.arriveAndWait();
        checked += generateAndCheck(calls[which], core[which], failures);
      });
    }
    for (std::thread& t : threads) t.join();
  }
  EXPECT_EQ(failures.count(), 0u) << failures.summary();
  EXPECT_GT(checked.load(), kRounds);  // most calls kept their second
}

TEST_F(DllThreads, AllExportsAtOnceGiveTheResultsOfSerialCalls) {
  RandomMaps random(6061);
  std::vector<HostCall> calls;
  for (const char* name : allExportNames()) {
    if (std::string(name) == qz::exportName::QZGenRandom) continue;
    for (int i = 0; i < 30; ++i) calls.push_back(mapCall(name, workingMapArguments(name, random, 64), random));
  }
  std::vector<CallOutcome> serial;
  for (const HostCall& call : calls) serial.push_back(runHostCall(call));

  const MapArguments generation{256, 256, 256, 100, 0};
  const HostCall generate = mapCall(qz::exportName::QZGenRandom, generation, random);
  CoreGenerations core(generate, generation);

  constexpr int kWorkers = 4, kRounds = 25;
  Failures failures;
  std::atomic<int> calling{kWorkers};
  std::atomic<int> generations{0};
  StartLine start(kWorkers + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kWorkers; ++t) {
    threads.emplace_back([&, t] {
      // Each worker goes through every call in its own order.
      std::vector<std::size_t> order(calls.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::mt19937 shuffle{std::uint32_t(t)};
      start.arriveAndWait();
      for (int round = 0; round < kRounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (std::size_t i : order)
          if (!(runHostCall(calls[i]) == serial[i]))
            failures.add("thread " + std::to_string(t) + ": " + calls[i].label);
      }
      calling.fetch_sub(1);
    });
  }
  // Generations run beside the other exports until the workers finish.
  threads.emplace_back([&] {
    start.arriveAndWait();
    while (calling.load() > 0) generations += generateAndCheck(generate, core, failures);
  });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.count(), 0u) << failures.summary();
  EXPECT_GT(generations.load(), 3);
  std::printf("%zu calls x %d rounds on each of %d threads, with %d checked generations beside\n",
              calls.size(), kRounds, kWorkers, generations.load());
}

// The stack a host must leave each call: the header promises that none of
// the exports needs more than this below its caller's frame.
constexpr std::size_t kStackBound = 160 * 1024;
constexpr std::size_t kPaintedStack = 512 * 1024;
constexpr std::uint8_t kPaint = 0xA5;

// Fills kPaintedStack bytes of stack below the caller's frame with kPaint
// (mingw probes the pages one after the other, so Windows commits them) and
// returns the painted area's top end, where the caller's next callee begins.
__attribute__((noinline)) std::uintptr_t paintStackBelow(std::uintptr_t& lowest) {
  volatile std::uint8_t area[kPaintedStack];
  for (std::size_t i = 0; i < kPaintedStack; ++i) area[i] = kPaint;
  lowest = reinterpret_cast<std::uintptr_t>(&area[0]);
  return reinterpret_cast<std::uintptr_t>(&area[kPaintedStack - 1]) + 1;
}

// The deepest byte below top that no longer holds kPaint, as a depth.
std::size_t stackUsedBelow(std::uintptr_t top, std::uintptr_t lowest) {
  const auto* bytes = reinterpret_cast<const volatile std::uint8_t*>(lowest);
  std::size_t i = 0;
  while (i < top - lowest && bytes[i] == kPaint) ++i;
  return top - lowest - i;
}

TEST_F(DllThreads, EveryExportStaysWithinTheStackTheHeaderNames) {
  RandomMaps random(6062);
  // Maps large enough for every block, tile and carried column to fill:
  // the generator's typical square, and an odd one for the other exports.
  const MapArguments square{512, 512, 512, 100, 0.5f}, odd{600, 333, 1000, 90, 0.5f};
  std::vector<HostCall> calls;
  for (const char* name : allExportNames()) {
    const bool generates = std::string(name) == qz::exportName::QZGenRandom;
    calls.push_back(mapCall(name, generates ? square : odd, random));
  }
  Failures failures;
  std::thread worker([&] {
    for (const HostCall& call : calls) {
      std::uintptr_t lowest = 0;
      const std::uintptr_t top = paintStackBelow(lowest);
      runHostCall(call);
      const std::size_t used = stackUsedBelow(top, lowest);
      std::printf("%s: %zu bytes of stack\n", call.label.c_str(), used);
      if (used > kStackBound) failures.add(call.label + " used " + std::to_string(used) + " bytes");
    }
  });
  worker.join();
  EXPECT_EQ(failures.count(), 0u) << failures.summary();
}

}  // namespace
}  // namespace qz::win32
