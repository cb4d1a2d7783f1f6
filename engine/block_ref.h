// Shared references into the blocks that input is read into, so that packets are never copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/bytes.h"

namespace engine {

/// A view of bytes; the engine's name for the platform's.
using Bytes = platform::ByteView;
using platform::AsChars;

/// A run of bytes as a chain of pieces, each of which keeps its block alive.
class BlockRef {
 public:
  struct Piece {
    std::shared_ptr<const void> block;
    Bytes bytes;
  };

  BlockRef() = default;
  explicit BlockRef(std::vector<uint8_t> bytes);

  size_t size() const;
  bool empty() const { return pieces_.empty(); }
  /// None of them is empty.
  std::span<const Piece> pieces() const { return pieces_; }

  void Append(Piece piece);
  void Append(const BlockRef& other);

  /// Up to `length` bytes from `offset`; never more than there are.
  BlockRef Slice(size_t offset, size_t length) const;

  /// The bytes in one run: in place when there is one piece, else gathered in `scratch`.
  Bytes Flatten(std::vector<uint8_t>& scratch) const;
  std::vector<uint8_t> ToVector() const;

 private:
  std::vector<Piece> pieces_;
};

}  // namespace engine
