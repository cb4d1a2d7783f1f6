// The ways in which the demo service can be made to misbehave.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace demo {

struct Fault {
  enum class Kind {
    None,
    Canned,
    Silence,
    Cut,
    Stall,
    IgnoreRange,
    WrongRange,
    CutRequest,
    StallRequest,
    Endless,
  };

  /// An error page with this status.
  static Fault Status(int status) { return {Kind::Canned, status, "<html>Out of order</html>"}; }
  /// This body with status 200 in place of the real one: garbage, nothing, or JSON of your own.
  static Fault Body(std::string body) { return {Kind::Canned, 200, std::move(body)}; }
  /// No answer at all until the faults are cleared.
  static Fault Silence() { return {Kind::Silence}; }
  /// Announces the whole body and hangs up after so many bytes of it.
  static Fault Cut(uint64_t bytes) { return {.kind = Kind::Cut, .bytes = bytes}; }
  /// Sends so many bytes of the body, and the rest once the faults are cleared.
  static Fault Stall(uint64_t bytes) { return {.kind = Kind::Stall, .bytes = bytes}; }
  /// Answers a Range request with 200 and the whole file.
  static Fault IgnoreRange() { return {Kind::IgnoreRange}; }
  /// Answers a Range request with 206, but from half the position asked for.
  static Fault WrongRange() { return {Kind::WrongRange}; }
  /// Takes so many bytes of the request's body, then hangs up.
  static Fault CutRequest(uint64_t bytes) { return {.kind = Kind::CutRequest, .bytes = bytes}; }
  /// Takes so many bytes of the request's body, and hangs up once the faults are cleared.
  static Fault StallRequest(uint64_t bytes) { return {.kind = Kind::StallRequest, .bytes = bytes}; }

  /// 200 with no length, and bytes for as long as the client takes them.
  static Fault Endless() { return {Kind::Endless}; }

  Kind kind = Kind::None;
  int status = 0;
  std::string text;
  uint64_t bytes = 0;
};

}  // namespace demo
