// The kinds of field that FormatReader reads: integers and enumerations as wide as their types, a
// FourCC or an array of bytes in the order of the file, 24-bit numbers, and padding.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/fourcc.h"

namespace engine {

/// Bytes that are passed over.
template <size_t kSize>
struct Pad {};

struct Uint24 {
  uint32_t value = 0;

  operator uint32_t() const { return value; }
};

template <class Field>
constexpr size_t kFieldSize = sizeof(Field);
template <size_t kSize>
constexpr size_t kFieldSize<Pad<kSize>> = kSize;
template <>
inline constexpr size_t kFieldSize<Uint24> = 3;

template <std::endian kOrder, size_t kSize>
constexpr uint64_t DecodeNumber(const uint8_t* bytes) {
  uint64_t number = 0;
  for (size_t i = 0; i < kSize; ++i) {
    number = number << 8 | bytes[kOrder == std::endian::big ? i : kSize - 1 - i];
  }
  return number;
}

template <std::endian kOrder, class Number>
requires std::is_integral_v<Number> || std::is_enum_v<Number>
constexpr void DecodeField(const uint8_t* bytes, Number& field) {
  constexpr std::endian kFieldOrder = std::is_same_v<Number, FourCC> ? std::endian::little : kOrder;
  field = static_cast<Number>(DecodeNumber<kFieldOrder, sizeof(Number)>(bytes));
}

template <std::endian kOrder>
constexpr void DecodeField(const uint8_t* bytes, Uint24& field) {
  field.value = static_cast<uint32_t>(DecodeNumber<kOrder, kFieldSize<Uint24>>(bytes));
}

template <std::endian, size_t kSize>
constexpr void DecodeField(const uint8_t* bytes, std::array<uint8_t, kSize>& field) {
  std::copy_n(bytes, kSize, field.begin());
}

template <std::endian, size_t kSize>
constexpr void DecodeField(const uint8_t*, const Pad<kSize>&) {}

}  // namespace engine
