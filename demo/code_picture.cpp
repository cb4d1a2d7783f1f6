#include "demo/code_picture.h"

#include <sodium.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace demo {
namespace {

constexpr int kDigits = 4;
constexpr int kWidth = 180;
constexpr int kHeight = 90;
constexpr int kDots = 160;
// A digit is 5 × 7 cells of this many pixels, in a column of its own.
constexpr int kCell = 6;
constexpr int kColumn = 40;
constexpr int kLeft = 20;
constexpr int kTop = 24;
constexpr int kJitter = 8;

/// Rows of five bits, the highest on the left.
constexpr std::array<std::array<uint8_t, 7>, 10> kGlyphs = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},
    {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
}};

struct Rgb {
  uint8_t red, green, blue;
};

uint32_t Random(uint32_t below) {
  if (sodium_init() < 0) throw std::runtime_error("cannot initialise libsodium");
  return randombytes_uniform(below);
}

class Picture {
 public:
  Picture() : pixels_(static_cast<size_t>(kWidth) * kHeight) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Pale yellow at the top to pale blue at the bottom.
        const auto shade = static_cast<uint8_t>(y * 40 / kHeight);
        At(x, y) = {static_cast<uint8_t>(250 - shade), static_cast<uint8_t>(240 - shade / 2),
                    static_cast<uint8_t>(200 + shade)};
      }
    }
  }

  void Fill(int left, int top, int size, Rgb colour) {
    for (int y = top; y < top + size; ++y) {
      for (int x = left; x < left + size; ++x) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) At(x, y) = colour;
      }
    }
  }

  std::string Png() const;

 private:
  Rgb& At(int x, int y) { return pixels_[static_cast<size_t>(y) * kWidth + x]; }

  std::vector<Rgb> pixels_;
};

void AppendNumber(std::string& bytes, uint32_t number) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(number >> shift & 0xFF);
}

void AppendChunk(std::string& png, const char (&type)[5], const std::string& data) {
  AppendNumber(png, static_cast<uint32_t>(data.size()));
  const std::string typed = type + data;
  png += typed;
  AppendNumber(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                static_cast<uInt>(typed.size()))));
}

std::string Picture::Png() const {
  constexpr char kTrueColour = 2;
  std::string rows;
  for (int y = 0; y < kHeight; ++y) {
    rows += '\0';  // no filter
    for (int x = 0; x < kWidth; ++x) {
      const Rgb& pixel = pixels_[static_cast<size_t>(y) * kWidth + x];
      rows += {static_cast<char>(pixel.red), static_cast<char>(pixel.green),
               static_cast<char>(pixel.blue)};
    }
  }
  uLongf packed_size = compressBound(rows.size());
  std::string packed(packed_size, '\0');
  if (compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
               reinterpret_cast<const Bytef*>(rows.data()), rows.size()) != Z_OK) {
    throw std::runtime_error("cannot compress the verification picture");
  }
  packed.resize(packed_size);

  std::string header;
  AppendNumber(header, kWidth);
  AppendNumber(header, kHeight);
  header += {8, kTrueColour, 0, 0, 0};
  std::string png = "\x89PNG\r\n\x1a\n";
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", "");
  return png;
}

}  // namespace

std::string NewAuthCode() {
  std::string code;
  for (int i = 0; i < kDigits; ++i) code += static_cast<char>('0' + Random(10));
  return code;
}

std::string AuthCodePicture(std::string_view code) {
  Picture picture;
  for (int dot = 0; dot < kDots; ++dot) {
    picture.Fill(static_cast<int>(Random(kWidth)), static_cast<int>(Random(kHeight)), 2,
                 {static_cast<uint8_t>(120 + Random(100)), static_cast<uint8_t>(120 + Random(100)),
                  static_cast<uint8_t>(120 + Random(100))});
  }
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] < '0' || code[i] > '9') continue;
    const auto& glyph = kGlyphs[code[i] - '0'];
    const int left = kLeft + static_cast<int>(i) * kColumn;
    const int top = kTop + static_cast<int>(Random(2 * kJitter + 1)) - kJitter;
    const Rgb ink = {static_cast<uint8_t>(Random(90)), static_cast<uint8_t>(30 + Random(60)),
                     static_cast<uint8_t>(60 + Random(90))};
    for (size_t row = 0; row < glyph.size(); ++row) {
      for (int column = 0; column < 5; ++column) {
        if (glyph[row] >> (4 - column) & 1) {
          picture.Fill(left + column * kCell, top + static_cast<int>(row) * kCell, kCell, ink);
        }
      }
    }
  }
  return picture.Png();
}

}  // namespace demo
