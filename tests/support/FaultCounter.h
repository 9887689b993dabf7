// The fault hook of the text-file layer as the fault-injection tests use it: counts how often each
// step is asked, and fails one chosen ask of one chosen step, as if the system had refused it.
// Shared by the tests of the text layer, the exchange file and the line run.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "TextFile.h"

namespace tovrin_test {

// The steps of a replacement by their number (MyFunc::FileStep), for test traces.
inline const char* const kStepNames[] = {"open", "write", "flush", "move"};

// While it lives, every ask of the text layer is counted and the at-th ask of step fails (step -1:
// none fails, the asks are only counted). The hook is taken away when it ends.
class ScopedFault {
 public:
  ScopedFault(int step, int at) {
    for (auto& n : asked_) n = 0;
    failStep_ = step;
    failAt_ = at;
    writesBeforeSecondOpen_ = -1;
    MyFunc::SetFileFaultHookForTesting(&Hook);
  }
  ~ScopedFault() { MyFunc::SetFileFaultHookForTesting(nullptr); }
  ScopedFault(const ScopedFault&) = delete;
  ScopedFault& operator=(const ScopedFault&) = delete;

  // How often each step has been asked so far.
  static std::array<int, 4> Asked() {
    std::array<int, 4> a{};
    for (std::size_t s = 0; s < 4; ++s) a[s] = asked_[s];
    return a;
  }
  static int Asked(MyFunc::FileStep step) { return asked_[static_cast<std::size_t>(step)]; }
  // The writes asked before the second file was opened, -1 while there was none: a line run
  // replaces the exchange file first and the settings file second, so this tells them apart.
  static int WritesBeforeSecondOpen() { return writesBeforeSecondOpen_; }

 private:
  static bool Hook(MyFunc::FileStep step) {
    const auto s = static_cast<std::size_t>(step);
    if (step == MyFunc::FileStep::Open && asked_[s] == 1)
      writesBeforeSecondOpen_ = asked_[1].load();
    return ++asked_[s] == failAt_ && static_cast<int>(s) == failStep_;
  }

  static inline std::array<std::atomic<int>, 4> asked_{};
  static inline std::atomic<int> failStep_{-1};
  static inline std::atomic<int> failAt_{0};
  static inline std::atomic<int> writesBeforeSecondOpen_{-1};
};

}  // namespace tovrin_test
