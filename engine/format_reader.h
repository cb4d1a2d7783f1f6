// The one reader that untrusted bytes go through. No read passes the end of the data or of the
// section that it is in, and none can fail unnoticed:
//
//     uint32_t size;
//     FourCC type;
//     if (!reader.ReadBE(size, type, Pad<4>{})) return Result::BadData;
//     const Section body(reader, size);
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/block_ref.h"
#include "engine/fields.h"
#include "engine/stream.h"
#include "engine/ticks.h"

namespace engine {

/// A read that fails has consumed what there was, so a loop over reads always ends.
class FormatReader {
 public:
  /// Reads a stream that stands at its start, in blocks that packets then refer to.
  explicit FormatReader(std::unique_ptr<CStreamBase> input);
  /// Reads bytes in memory; position 0 is the first of them.
  explicit FormatReader(const BlockRef& bytes);
  /// The same for bytes that outlive the reader and every reference taken from it.
  explicit FormatReader(Bytes bytes);

  FormatReader(const FormatReader&) = delete;
  FormatReader& operator=(const FormatReader&) = delete;

  /// Null for bytes in memory. Reading or seeking it behind the reader's back is an error.
  CStreamBase* input() const { return input_.get(); }
  int64_t position() const { return position_; }
  /// The size of the data, when it is known.
  std::optional<int64_t> Length() const;
  /// Bytes up to the end of the section or the data, whichever is first; about kHuge if neither is
  /// known. A stream may still end sooner, so let a table grow as its entries are read.
  int64_t Remaining() const;
  /// Whether the section or the data has no further byte. It may wait for one.
  [[nodiscard]] bool Eof() { return ahead_.empty() && !Fill(); }
  /// Why the data ended early, if it did; a cancelled read is no failure. A seek clears this.
  enum class Failure {
    None,
    Unreachable,  ///< The input could not go to where the reader had been sought.
    Input,        ///< The input failed or was cancelled.
  };
  Failure failure() const { return failure_; }
  bool failed() const { return failure_ != Failure::None; }

  /// Reads the fields in turn, each as wide as its type (see fields.h); all of them or none.
  template <class... Fields>
  [[nodiscard]] bool ReadBE(Fields&&... fields) {
    return ReadFields<std::endian::big>(fields...);
  }
  template <class... Fields>
  [[nodiscard]] bool ReadLE(Fields&&... fields) {
    return ReadFields<std::endian::little>(fields...);
  }

  [[nodiscard]] std::optional<uint8_t> ReadByte() {
    if (Eof()) return std::nullopt;
    const uint8_t byte = ahead_.front();
    Advance(1);
    return byte;
  }

  /// Fills `buffer` as far as the data goes and gives the count.
  [[nodiscard]] size_t Read(std::span<uint8_t> buffer);
  /// Exactly `count` bytes, copied. Memory is taken only as they arrive.
  [[nodiscard]] std::optional<std::vector<uint8_t>> ReadBytes(int64_t count);
  /// Exactly `count` bytes, not copied.
  [[nodiscard]] std::optional<BlockRef> ReadAsRef(int64_t count);
  /// Up to `count` bytes, not copied; fewer only at the end of the section or the data.
  [[nodiscard]] BlockRef ReadUpTo(int64_t count);
  /// Up to `count` bytes without consuming them, valid until the next call.
  [[nodiscard]] Bytes PeekBuffer(size_t count);

  /// False when `count` is negative or passes the end, where the reader then stands. The input is
  /// touched only by the next read.
  [[nodiscard]] bool Skip(int64_t count);
  /// False, with the reader where it was, for a position that is negative, beyond the section or
  /// the data, or out of the input's reach. Going back a little costs no input; going farther than
  /// a read goes through makes the input seek at once, so that a seek it refuses fails here, and
  /// an input that refuses to go ahead is read through instead.
  [[nodiscard]] bool Seek(int64_t position);
  /// Forgets all that is buffered and makes the input seek, even to where it stands.
  [[nodiscard]] bool SeekForce(int64_t position);

  /// Reads elsewhere in the input (an index, a file's tail) and leaves the reader as it is.
  /// Sections don't bound it. Gives the count; 0 as well where the input can't seek. The input
  /// stays where this read ends until the reader needs it again, so reading on from there, as an
  /// index is read block after block, asks the input for nothing but the bytes.
  [[nodiscard]] size_t ReadAt(int64_t position, std::span<uint8_t> buffer);

 private:
  friend class Section;

  struct Run {
    int64_t start;
    BlockRef::Piece piece;

    int64_t end() const { return start + std::ssize(piece.bytes); }
  };

  template <std::endian kOrder, class... Fields>
  bool ReadFields(Fields&... fields) {
    std::array<uint8_t, (kFieldSize<std::remove_cv_t<Fields>> + ...)> gathered;
    const uint8_t* next = ahead_.data();
    if (ahead_.size() >= gathered.size()) {
      Advance(gathered.size());
    } else {
      if (Read(gathered) < gathered.size()) return false;
      next = gathered.data();
    }
    ((DecodeField<kOrder>(next, fields), next += kFieldSize<std::remove_cv_t<Fields>>), ...);
    return true;
  }

  void Advance(size_t count) {
    ahead_ = ahead_.subspan(count);
    position_ += static_cast<int64_t>(count);
  }

  void MoveTo(int64_t position);
  int64_t Bound() const;
  bool Fill();
  const Run* FindRun(int64_t position) const;
  bool ReadInput();
  std::optional<size_t> Receive(std::span<uint8_t> buffer);
  bool SeekInput(int64_t position);
  void Fail(Failure failure);
  /// Whether reading on from where the input stands reaches `position`.
  bool ReadsOnTo(int64_t position) const;
  bool ReachInInput(int64_t position);
  bool ComeBack();

  std::unique_ptr<CStreamBase> input_;
  /// Where the window ends and the input goes on; unknown after a seek that failed.
  std::optional<int64_t> input_position_ = 0;
  /// Where ReadAt left the input, which must come back to `input_position_` before it reads on.
  std::optional<int64_t> away_;
  std::optional<int64_t> end_;  ///< Where the data was seen to end.
  Failure failure_ = Failure::None;

  std::deque<Run> window_;  ///< Adjoining runs: the bytes at hand, some of them already read.
  std::shared_ptr<uint8_t[]> block_;
  std::shared_ptr<const void> ahead_block_;  ///< What keeps `ahead_` alive.
  std::vector<uint8_t> peeked_;
  std::span<uint8_t> room_;  ///< What is still free of `block_`.

  int64_t position_ = 0;
  int64_t limit_ = kHuge;
  Bytes ahead_;  ///< Bytes at `position_` that lie in one run and before `limit_`; may be empty.
};

/// The next `size` bytes of a reader: a tag, a chunk, an atom. While it lives, reads stop at its
/// end, and when it goes the reader stands there, however much was read. Sections nest.
class Section {
 public:
  /// A size that passes the enclosing section or the end of the data is cut short.
  Section(FormatReader& reader, int64_t size);
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;
  ~Section();

  bool cut_short() const { return cut_short_; }

 private:
  FormatReader& reader_;
  int64_t outer_limit_;
  int64_t end_;
  bool cut_short_;
};

}  // namespace engine
