// demo-service: runs the stand-in for the web service until it is interrupted or terminated.

#include <charconv>
#include <csignal>
#include <exception>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "demo/service.h"

namespace {

constexpr int kDefaultPort = 8686;
constexpr char kUsage[] =
    "usage: demo-service [--port PORT] [--upgrade on-request|optional|mandatory]\n"
    "                    [--misbehave SEED] [--log on]\n"
    "Port 0 takes a free one. Once it listens, it prints four lines of NAME=VALUE; with --log on,\n"
    "then the method and path of each request as it arrives (never the query, which may hold a\n"
    "password).\n";

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
  return error == std::errc() && end == text.end() ? std::optional(number) : std::nullopt;
}

std::optional<demo::Options> ParseOptions(std::span<char*> arguments) {
  const std::map<std::string_view, demo::Upgrade> upgrades = {
      {"on-request", demo::Upgrade::OnRequest},
      {"optional", demo::Upgrade::Optional},
      {"mandatory", demo::Upgrade::Mandatory},
  };
  demo::Options options{.port = kDefaultPort};
  for (; arguments.size() >= 2; arguments = arguments.subspan(2)) {
    const std::string_view name = arguments[0];
    const std::string_view value = arguments[1];
    if (const auto port = ParseNumber<uint16_t>(value); name == "--port" && port) {
      options.port = *port;
    } else if (const auto seed = ParseNumber<uint32_t>(value); name == "--misbehave" && seed) {
      options.misbehave_seed = seed;
    } else if (name == "--upgrade" && upgrades.contains(value)) {
      options.upgrade = upgrades.at(value);
    } else if (name == "--log" && value == "on") {
      options.on_request = [](const demo::Request& request) {
        std::cout << request.method << ' ' << request.path << std::endl;
      };
    } else {
      break;
    }
  }
  return arguments.empty() ? std::optional(options) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) try {
  const auto options = ParseOptions({argv + 1, argv + argc});
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }

  // Blocked before the service starts its threads, so that only sigwait receives them.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);

  const demo::Service service(*options);
  std::cout << "VEMLA_API_HOST=" << service.Host() << '\n'
            << "VEMLA_PACKAGE_KEY=" << service.PackageKey() << '\n'
            << "DEMO_EMAIL=" << demo::kDemoEmail << '\n'
            << "DEMO_PASSWORD=" << demo::kDemoPassword << std::endl;
  int received = 0;
  sigwait(&ending, &received);
} catch (const std::exception& error) {
  std::cerr << "demo-service: " << error.what() << '\n';
  return 1;
}
