#pragma once
// A small harness for the benchmark sets: each case times a piece of work and the baseline it is
// compared with, in the same run, and prints one line: name, figures, ratio=X (work time / baseline time).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <time.h>

namespace bench {

// Keeps the optimiser from dropping a result.
template <class T>
inline void Keep(const T& Value)
{
  asm volatile("" : : "g"(&Value) : "memory");
}

// The time this process has spent on the processor: for comparisons with a baseline that another process
// times by its own processor time (Lua's os.clock), so that the machine's load touches both sides alike.
struct ProcessCpuClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<ProcessCpuClock>;
  static constexpr bool is_steady = true;
  static time_point now() noexcept
  {
    timespec T{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
    return time_point(duration(rep(T.tv_sec) * 1000000000 + T.tv_nsec));
  }
};

// Seconds per call of Work, measured over enough repetitions to take at least MinSeconds.
template <class Clock = std::chrono::steady_clock>
inline double SecondsPerCall(const std::function<void()>& Work, double MinSeconds = 0.2)
{
  Work();  // warm up
  long Calls = 1;
  for (;;) {
    auto Start = Clock::now();
    for (long I = 0; I < Calls; ++I) Work();
    double Elapsed = std::chrono::duration<double>(Clock::now() - Start).count();
    if (Elapsed >= MinSeconds) return Elapsed / double(Calls);
    Calls *= Elapsed > 0 ? std::max(2L, long(MinSeconds / Elapsed * 1.2)) : 10;
  }
}

// Runs Work and Baseline, each doing Items units of work per call, and prints the line. With ProcessCpuClock
// both are timed by this process's processor time, which a loaded machine disturbs less.
template <class Clock = std::chrono::steady_clock>
inline void Case(const std::string& Name, long Items, const std::function<void()>& Work,
                 const std::function<void()>& Baseline)
{
  double W = SecondsPerCall<Clock>(Work);
  double B = SecondsPerCall<Clock>(Baseline);
  std::printf("%-40s %12.0f items/s  baseline %12.0f items/s  ratio=%.2f\n", Name.c_str(),
              double(Items) / W, double(Items) / B, W / B);
  std::fflush(stdout);
}

}  // namespace bench
