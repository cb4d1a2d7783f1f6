// Decides which request meets which fault.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "demo/fault.h"
#include "demo/request.h"

namespace demo {

class FaultPlan {
 public:
  /// With a seed, requests that meet no injected fault may meet a random one.
  explicit FaultPlan(std::optional<uint32_t> seed);

  void Inject(std::string pattern, Fault fault, int times);
  void Clear() { injected_.clear(); }

  Fault Draw(const Request& request);

 private:
  struct Injected {
    std::string pattern;
    Fault fault;
    int times;
  };

  Fault DrawAtRandom();

  std::vector<Injected> injected_;
  std::optional<std::mt19937> random_;
};

}  // namespace demo
