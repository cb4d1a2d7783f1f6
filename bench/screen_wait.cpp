// Waits until pixels of an X server's screen have the colours asked for, reading the screen where
// Xvfb keeps it (the XWD file of -fbdir, which the server maps and draws into), so the program
// under measurement sees no client of its display and does nothing more than it would alone. It
// prints the wall-clock time at which they all held, in nanoseconds since the epoch, as
// `date +%s%N` does, so a script can subtract the time at which it started the program.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr char kUsage[] =
    "usage: screen-wait FRAMEBUFFER [--timeout SECONDS] X,Y=RRGGBB|X,Y!=RRGGBB...\n"
    "Waits until every pixel has (=) or lacks (!=) its colour; prints the time, or on timeout\n"
    "the pixels as they last were.\n";
constexpr auto kPoll = 1ms;
constexpr int kDefaultTimeoutSeconds = 30;

/// The fields of the XWD header that locate a pixel; the header is big-endian 32-bit words.
enum HeaderWord : std::size_t {
  kHeaderSize = 0,
  kWidth = 4,
  kHeight = 5,
  kByteOrder = 7,
  kBitsPerPixel = 11,
  kBytesPerLine = 12,
  kRedMask = 14,
  kGreenMask = 15,
  kBlueMask = 16,
  kColours = 19,
  kHeaderWords = 25,
};
constexpr std::size_t kColourEntryBytes = 12;
constexpr std::uint32_t kLsbFirst = 0;
constexpr std::size_t kColourDigits = 6;

struct Condition {
  int x = 0;
  int y = 0;
  std::uint32_t rgb = 0;
  bool equal = true;
};

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  Number number{};
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number, base);
  return error == std::errc() && end == text.end() ? std::optional(number) : std::nullopt;
}

/// "X,Y=RRGGBB" or "X,Y!=RRGGBB".
std::optional<Condition> ParseCondition(std::string_view text) {
  const auto sign = text.find('=');
  const auto comma = text.find(',');
  // Also refuses a text without a sign, or one that begins with it.
  if (comma == std::string_view::npos || comma > sign) return std::nullopt;
  const bool equal = text[sign - 1] != '!';
  const std::string_view point = text.substr(0, equal ? sign : sign - 1);
  const std::string_view colour = text.substr(sign + 1);
  const auto x = ParseNumber<int>(point.substr(0, comma));
  const auto y = ParseNumber<int>(point.substr(comma + 1));
  const auto rgb = ParseNumber<std::uint32_t>(colour, 16);
  if (!x || !y || !rgb || colour.size() != kColourDigits) return std::nullopt;
  return Condition{*x, *y, *rgb, equal};
}

/// The screen as the server draws it, mapped read-only.
class Framebuffer {
 public:
  /// Null when the file is no 32-bit XWD image.
  static std::optional<Framebuffer> Map(const char* path) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    void* data = fstat(fd, &status) == 0 && status.st_size > 0
                     ? mmap(nullptr, status.st_size, PROT_READ, MAP_SHARED, fd, 0)
                     : MAP_FAILED;
    close(fd);
    if (data == MAP_FAILED) return std::nullopt;
    Framebuffer framebuffer(
        {static_cast<const unsigned char*>(data), static_cast<std::size_t>(status.st_size)});
    if (!framebuffer.Valid()) return std::nullopt;
    return framebuffer;
  }

  Framebuffer(Framebuffer&& other) noexcept : bytes_(std::exchange(other.bytes_, {})) {}
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;
  Framebuffer& operator=(Framebuffer&&) = delete;
  ~Framebuffer() {
    if (!bytes_.empty()) munmap(const_cast<unsigned char*>(bytes_.data()), bytes_.size());
  }

  bool Contains(const Condition& condition) const {
    return condition.x >= 0 && condition.y >= 0 &&
           static_cast<std::uint32_t>(condition.x) < Word(kWidth) &&
           static_cast<std::uint32_t>(condition.y) < Word(kHeight);
  }

  /// The pixel as 0xRRGGBB.
  std::uint32_t Rgb(int x, int y) const {
    const std::size_t at = PixelsStart() + static_cast<std::size_t>(y) * Word(kBytesPerLine) +
                           static_cast<std::size_t>(x) * 4;
    std::uint32_t pixel = 0;
    for (int i = 0; i < 4; ++i) {
      const int shift = Word(kByteOrder) == kLsbFirst ? 8 * i : 8 * (3 - i);
      pixel |= static_cast<std::uint32_t>(bytes_[at + i]) << shift;
    }
    return Channel(pixel, Word(kRedMask)) << 16 | Channel(pixel, Word(kGreenMask)) << 8 |
           Channel(pixel, Word(kBlueMask));
  }

 private:
  explicit Framebuffer(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  std::uint32_t Word(std::size_t index) const {
    const unsigned char* word = bytes_.data() + 4 * index;
    return std::uint32_t{word[0]} << 24 | std::uint32_t{word[1]} << 16 |
           std::uint32_t{word[2]} << 8 | word[3];
  }

  std::size_t PixelsStart() const {
    return Word(kHeaderSize) + std::size_t{Word(kColours)} * kColourEntryBytes;
  }

  bool Valid() const {
    return bytes_.size() >= 4 * kHeaderWords && Word(kBitsPerPixel) == 32 &&
           Word(kBytesPerLine) >= 4 * Word(kWidth) &&
           PixelsStart() + std::size_t{Word(kBytesPerLine)} * Word(kHeight) <= bytes_.size();
  }

  /// The 8 bits of a colour channel under its mask.
  static std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = __builtin_ctz(mask);
    return ((pixel & mask) >> shift) & 0xff;
  }

  std::span<const unsigned char> bytes_;
};

bool Holds(const Framebuffer& screen, const Condition& condition) {
  return (screen.Rgb(condition.x, condition.y) == condition.rgb) == condition.equal;
}

}  // namespace

int main(int argc, char** argv) {
  std::span<char*> arguments(argv + 1, argv + argc);
  if (arguments.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* path = arguments.front();
  arguments = arguments.subspan(1);
  int timeout_seconds = kDefaultTimeoutSeconds;
  if (arguments.size() >= 2 && std::string_view(arguments[0]) == "--timeout") {
    const auto seconds = ParseNumber<int>(arguments[1]);
    if (!seconds) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    timeout_seconds = *seconds;
    arguments = arguments.subspan(2);
  }
  const auto screen = Framebuffer::Map(path);
  if (!screen) {
    std::fprintf(stderr, "screen-wait: %s is no 32-bit XWD screen\n", path);
    return 2;
  }
  std::vector<Condition> conditions;
  for (const std::string_view text : arguments) {
    const auto condition = ParseCondition(text);
    if (!condition || !screen->Contains(*condition)) {
      std::fprintf(stderr, "screen-wait: no pixel condition: %s\n%s", text.data(), kUsage);
      return 2;
    }
    conditions.push_back(*condition);
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  while (!std::ranges::all_of(conditions, [&](const Condition& c) { return Holds(*screen, c); })) {
    if (std::chrono::steady_clock::now() >= deadline) {
      std::fputs("screen-wait: timed out; the pixels are", stderr);
      for (const Condition& c : conditions) {
        std::fprintf(stderr, " %d,%d=%06x", c.x, c.y, screen->Rgb(c.x, c.y));
      }
      std::fputc('\n', stderr);
      return 1;
    }
    std::this_thread::sleep_for(kPoll);
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::printf("%lld\n", static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  return 0;
}
