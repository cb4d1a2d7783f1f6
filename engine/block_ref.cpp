/*
 * Keeps a run of bytes as views into shared blocks, so appending and slicing copy pointers and not
 * the data. Empty pieces are turned away both in the constructor and in Append, which is why
 * empty() can go by the number of pieces alone.
 */
#include "engine/block_ref.h"

#include <algorithm>

namespace engine {

BlockRef::BlockRef(std::vector<uint8_t> bytes) {
  if (bytes.empty()) return;
  auto owner = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
  // The view is taken before `owner` is moved from; the vector itself stays where it is.
  const Bytes view(*owner);
  pieces_.push_back({std::move(owner), view});
}

size_t BlockRef::size() const {
  size_t total = 0;
  for (const Piece& piece : pieces_) total += piece.bytes.size();
  return total;
}

void BlockRef::Append(Piece piece) {
  if (piece.bytes.empty()) return;
  if (!pieces_.empty()) {
    Piece& last = pieces_.back();
    // Two parts of one block that touch, such as its bytes 0 to 99 and 100 to 149, become one
    // piece of 150, which Flatten can return in place.
    if (last.block == piece.block && last.bytes.data() + last.bytes.size() == piece.bytes.data()) {
      last.bytes = Bytes(last.bytes.data(), last.bytes.size() + piece.bytes.size());
      return;
    }
  }
  pieces_.push_back(std::move(piece));
}

void BlockRef::Append(const BlockRef& other) {
  for (const Piece& piece : other.pieces_) Append(piece);
}

BlockRef BlockRef::Slice(size_t offset, size_t length) const {
  BlockRef slice;
  for (const Piece& piece : pieces_) {
    if (length == 0) break;
    if (offset >= piece.bytes.size()) {
      offset -= piece.bytes.size();
      continue;
    }
    const size_t take = std::min(length, piece.bytes.size() - offset);
    slice.Append({piece.block, piece.bytes.subspan(offset, take)});
    // Only the first piece taken from starts inside; later ones start at their first byte.
    offset = 0;
    length -= take;
  }
  return slice;
}

Bytes BlockRef::Flatten(std::vector<uint8_t>& scratch) const {
  if (pieces_.size() == 1) return pieces_.front().bytes;
  scratch = ToVector();
  return scratch;
}

std::vector<uint8_t> BlockRef::ToVector() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(size());
  for (const Piece& piece : pieces_)
    bytes.insert(bytes.end(), piece.bytes.begin(), piece.bytes.end());
  return bytes;
}

}  // namespace engine
