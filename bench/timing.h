// Wall-clock timing of one call, for benchmarks that report a ratio against a floor.
#pragma once
#include <chrono>

namespace sk {

template <typename Fn>
double Seconds(Fn&& fn) {
  auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace sk
