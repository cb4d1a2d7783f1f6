// Four-letter codes, which name node classes, codecs and the chunks of containers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

/// The first letter is the lowest byte. Write one as `"RIFF"_cc`, which is also a case label.
enum class FourCC : uint32_t { None = 0 };

constexpr FourCC MakeFourCC(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return FourCC{uint32_t{a} | uint32_t{b} << 8 | uint32_t{c} << 16 | uint32_t{d} << 24};
}

inline namespace literals {

/// Bytes outside ASCII are written in octal: `"\251nam"_cc`.
consteval FourCC operator""_cc(const char* letters, size_t count) {
  if (count != 4) throw "a FourCC has four letters";
  return MakeFourCC(letters[0], letters[1], letters[2], letters[3]);
}

}  // namespace literals

/// The letter at `index`, 0 to 3.
constexpr uint8_t Letter(FourCC code, int index) {
  return static_cast<uint8_t>(static_cast<uint32_t>(code) >> 8 * index);
}

constexpr FourCC UpperFourCC(FourCC code) {
  const auto upper = [code](int index) -> uint8_t {
    const uint8_t letter = Letter(code, index);
    return letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter;
  };
  return MakeFourCC(upper(0), upper(1), upper(2), upper(3));
}

/// The four letters, with `_` for a blank or one that can't be printed.
inline std::string ToString(FourCC code) {
  std::string text;
  for (int index = 0; index < 4; ++index) {
    const uint8_t letter = Letter(code, index);
    text += letter > ' ' && letter <= '~' ? static_cast<char>(letter) : '_';
  }
  return text;
}

}  // namespace engine
