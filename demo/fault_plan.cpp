#include "demo/fault_plan.h"

#include <iterator>
#include <utility>

namespace demo {
namespace {

constexpr unsigned kRequestsPerRandomFault = 5;
constexpr unsigned kLatestRandomBreak = 4096;

}  // namespace

FaultPlan::FaultPlan(std::optional<uint32_t> seed) {
  if (seed) random_.emplace(*seed);
}

void FaultPlan::Inject(std::string pattern, Fault fault, int times) {
  injected_.push_back({std::move(pattern), std::move(fault), times});
}

Fault FaultPlan::Draw(const Request& request) {
  for (Injected& injected : injected_) {
    if (injected.times > 0 && request.Matches(injected.pattern)) {
      --injected.times;
      return injected.fault;
    }
  }
  // A client whose first sign-in fails just closes, which would end a random run at its start.
  return random_ && !request.Matches("/signin_complex") ? DrawAtRandom() : Fault{};
}

Fault FaultPlan::DrawAtRandom() {
  std::mt19937& random = *random_;
  if (random() % kRequestsPerRandomFault != 0) return {};
  const uint64_t bytes = random() % kLatestRandomBreak;
  const Fault faults[] = {
      Fault::Status(404),
      Fault::Status(503),
      Fault::Body(""),
      Fault::Body(R"({"sys_code":"0","items":[{"tit)"),
      Fault::Body(R"([{"sys_code":"0"}])"),
      Fault::Body(R"({"sys_code":"0","pagecount":"3","items":7,"data":{},"user":[],"pos":-1})"),
      Fault::Body(R"({"sys_code":"2"})"),
      Fault::Body(R"({"sys_code":"0","business_code":"2"})"),
      Fault::Silence(),
      Fault::Cut(bytes),
      Fault::Stall(bytes),
      Fault::IgnoreRange(),
      Fault::WrongRange(),
      Fault::CutRequest(bytes),
  };
  return faults[random() % std::size(faults)];
}

}  // namespace demo
