// demo-service: runs the stand-in for the web service until it is interrupted or terminated.

#include <charconv>
#include <csignal>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "demo/service.h"

namespace {

constexpr int kDefaultPort = 8686;
constexpr char kUsage[] =
    "usage: demo-service [--port PORT] [--upgrade on-request|optional|mandatory]\n"
    "                    [--misbehave SEED] [--log on] [--pictures FILE]\n"
    "Port 0 takes a free one. Once it listens, it prints four lines of NAME=VALUE; with --log on,\n"
    "then the method and path of each request as it arrives (never the query, which may hold a\n"
    "password). With --pictures, every video's picture and every channel's icon is that file.\n";

// from_chars stops at the first character it can't use and reports a number that doesn't fit, so
// both are checked: for a uint16_t, "8686" is taken, while "80x", "-1", "70000" and an empty text
// give nothing.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
  return error == std::errc() && end == text.end() ? std::optional(number) : std::nullopt;
}

struct Arguments {
  demo::Options options;
  std::optional<std::string> pictures;
};

std::optional<Arguments> ParseArguments(std::span<char*> arguments) {
  const std::map<std::string_view, demo::Upgrade> upgrades = {
      {"on-request", demo::Upgrade::OnRequest},
      {"optional", demo::Upgrade::Optional},
      {"mandatory", demo::Upgrade::Mandatory},
  };
  Arguments parsed{.options = {.port = kDefaultPort}};
  demo::Options& options = parsed.options;
  // Takes a name and its value at a time. A pair that isn't understood ends the loop early, and a
  // name without a value never enters it, so in both cases something is left over and the whole
  // command line is refused below.
  for (; arguments.size() >= 2; arguments = arguments.subspan(2)) {
    const std::string_view name = arguments[0];
    const std::string_view value = arguments[1];
    // The value is parsed before the name is looked at; for "--misbehave 7" a port is read too and
    // then dropped, because the name doesn't fit.
    if (const auto port = ParseNumber<uint16_t>(value); name == "--port" && port) {
      options.port = *port;
    } else if (const auto seed = ParseNumber<uint32_t>(value); name == "--misbehave" && seed) {
      options.misbehave_seed = seed;
    } else if (name == "--upgrade" && upgrades.contains(value)) {
      options.upgrade = upgrades.at(value);
    } else if (name == "--pictures") {
      parsed.pictures = value;
    } else if (name == "--log" && value == "on") {
      // Runs while the service holds its mutex, so the lines of different connections don't mix;
      // it must not call the service back.
      options.on_request = [](const demo::Request& request) {
        std::cout << request.method << ' ' << request.path << std::endl;
      };
    } else {
      break;
    }
  }
  return arguments.empty() ? std::optional(parsed) : std::nullopt;
}

/// Serves the file in place of every picture of the lists.
void PutPictures(demo::Service& service, const std::string& file) {
  std::ifstream stream(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(stream), {}};
  if (!stream && !stream.eof()) throw std::runtime_error("cannot read " + file);
  // A copy of the lists, so the loops hold no lock while PutFile takes it for each picture.
  const demo::Site site = service.Snapshot();
  for (const auto& video : site.videos) service.PutFile(video.picture_path, bytes);
  for (const auto& channel : site.channels) service.PutFile(channel.icon_path, bytes);
}

}  // namespace

int main(int argc, char** argv) try {
  const auto arguments = ParseArguments({argv + 1, argv + argc});
  if (!arguments) {
    std::cerr << kUsage;
    return 2;
  }

  // Blocked before the service starts its threads, so that only sigwait receives them.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);

  demo::Service service(arguments->options);
  if (arguments->pictures) PutPictures(service, *arguments->pictures);
  // The port is already taken here, so Host names the real one even for port 0. The closing endl
  // flushes, so a program that reads through a pipe gets the lines at once.
  std::cout << "VEMLA_API_HOST=" << service.Host() << '\n'
            << "VEMLA_PACKAGE_KEY=" << service.PackageKey() << '\n'
            << "DEMO_EMAIL=" << demo::kDemoEmail << '\n'
            << "DEMO_PASSWORD=" << demo::kDemoPassword << std::endl;
  int received = 0;
  // Holds the main thread; afterwards the service is destroyed on the way out and the exit code is
  // 0.
  sigwait(&ending, &received);
} catch (const std::exception& error) {
  std::cerr << "demo-service: " << error.what() << '\n';
  return 1;
}
