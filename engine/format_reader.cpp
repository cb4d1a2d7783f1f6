/*
 * Gives container parsers one forward-moving read position over an input stream, or over bytes
 * already in memory. Bytes come in blocks that are queued as adjoining runs in `window_`; MoveTo
 * points `ahead_` at what the window holds from the position on, and Fill fetches more when that
 * is empty. `input_position_` is where the window ends in the input and where the next block is
 * read from, while `away_` tells that ReadAt has left the input elsewhere. A Section narrows
 * `limit_` for as long as it lives, and the bounded reads, skips and seeks obey it.
 */
#include "engine/format_reader.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

constexpr size_t kBlockSize = 64 * 1024;
/// Bytes kept behind the read position, so that readers can look back and formats be retried.
constexpr int64_t kKeepBehind = 4 * 1024 * 1024;
/// A gap up to this size is read through rather than sought over.
constexpr int64_t kReadThrough = 64 * 1024;
/// Reads that fail in a row before the input counts as failed; a stream may reconnect meanwhile.
constexpr int kReadAttempts = 3;

}  // namespace

FormatReader::FormatReader(std::unique_ptr<CStreamBase> input) : input_(std::move(input)) {}

FormatReader::FormatReader(const BlockRef& bytes) : input_position_(std::nullopt) {
  int64_t start = 0;
  for (const BlockRef::Piece& piece : bytes.pieces()) {
    window_.push_back({start, piece});
    start += std::ssize(piece.bytes);
  }
  end_ = start;
  MoveTo(0);
}

// The run has no owning block, so the caller's bytes must outlive the reader and every piece that
// ReadUpTo hands out from it.
FormatReader::FormatReader(Bytes bytes) : input_position_(std::nullopt) {
  if (!bytes.empty()) window_.push_back({0, {nullptr, bytes}});
  end_ = std::ssize(bytes);
  MoveTo(0);
}

std::optional<int64_t> FormatReader::Length() const {
  if (input_ && input_->length) return input_->length;
  return end_;
}

// With no length known this is `limit_` or kHuge, so a count that passes a check against it may
// still run out of data.
int64_t FormatReader::Bound() const { return std::min(limit_, Length().value_or(kHuge)); }

int64_t FormatReader::Remaining() const { return std::max<int64_t>(0, Bound() - position_); }

// Needs the runs sorted by start: it takes the last one that starts no later than `position`, then
// checks that it reaches that far.
const FormatReader::Run* FormatReader::FindRun(int64_t position) const {
  const auto after = std::ranges::upper_bound(window_, position, {}, &Run::start);
  if (after == window_.begin()) return nullptr;
  const Run& run = *std::prev(after);
  return position < run.end() ? &run : nullptr;
}

// Touches only the window, never the input; `ahead_` stays empty when the position isn't buffered,
// until Fill fetches it. With a run of 80 to 200, a limit of 100 and position 90, `ahead_` is the
// 10 bytes from offset 10.
void FormatReader::MoveTo(int64_t position) {
  position_ = position;
  ahead_ = {};
  ahead_block_.reset();
  if (position_ >= limit_) return;
  if (const Run* run = FindRun(position_)) {
    const auto offset = static_cast<size_t>(position_ - run->start);
    const auto length = static_cast<size_t>(std::min(run->end(), limit_) - position_);
    ahead_ = run->piece.bytes.subspan(offset, length);
    ahead_block_ = run->piece.block;
  }
}

bool FormatReader::Fill() {
  MoveTo(position_);
  if (!ahead_.empty()) return true;
  if (!input_ || failed() || position_ >= limit_) return false;
  if (end_ && position_ >= *end_) return false;
  if (!ReachInInput(position_)) return false;
  // After a short gap, or on an input that can't seek, this takes several blocks, which join the
  // window on the way to the position.
  while (!FindRun(position_)) {
    if (!ReadInput()) return false;
  }
  MoveTo(position_);
  return !ahead_.empty();
}

std::optional<size_t> FormatReader::Receive(std::span<uint8_t> buffer) {
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    if (input_->host && input_->host->stop.stop_requested()) return std::nullopt;
    // A count of 0 is the end of the data, not a failure, and is returned without another attempt.
    if (const std::optional<size_t> count = input_->read(*input_, buffer)) return count;
  }
  return std::nullopt;
}

bool FormatReader::ReadInput() {
  if (!ComeBack() && !SeekInput(position_)) {
    Fail(Failure::Unreachable);
    return false;
  }
  if (room_.empty()) {
    // Only what the input writes is ever looked at, so the block is not cleared first.
    block_ = std::make_shared_for_overwrite<uint8_t[]>(kBlockSize);
    room_ = std::span<uint8_t>(block_.get(), kBlockSize);
  }
  const std::optional<size_t> count = Receive(room_);
  if (!count) {
    // Where a cancelled or failed input stands is unknown: the next read seeks it again.
    Fail(Failure::Input);
    input_position_.reset();
    return false;
  }
  if (*count == 0) {
    end_ = *input_position_;
    return false;
  }
  // A short read leaves room in the block for the next: after 1000 bytes, 64536 remain, and both
  // runs share the block. Old runs are dropped by distance from the read position; at 5 MiB, those
  // that end before 1 MiB go.
  window_.push_back({*input_position_, {block_, Bytes(room_.first(*count))}});
  room_ = room_.subspan(*count);
  *input_position_ += static_cast<int64_t>(*count);
  while (window_.size() > 1 && window_.front().end() < position_ - kKeepBehind) window_.pop_front();
  return true;
}

void FormatReader::Fail(Failure failure) {
  // A cancelled call says nothing of the input, which is asked again after the cancel.
  if (!input_->host || !input_->host->stop.stop_requested()) failure_ = failure;
}

// Undoes a detour by ReadAt, so that the next block adjoins the window. On failure the input's
// place counts as unknown, and ReadInput seeks to the read position instead.
bool FormatReader::ComeBack() {
  if (!input_position_) return false;
  if (!away_) return true;
  const int64_t back = *input_position_;
  away_.reset();
  const std::optional<int64_t> reached = input_->seek(*input_, back, SeekOrigin::Start);
  if (reached && *reached == back) return true;
  input_position_.reset();
  return false;
}

bool FormatReader::SeekInput(int64_t position) {
  ahead_ = {};
  ahead_block_.reset();
  if (input_->seek && !(input_->host && input_->host->stop.stop_requested())) {
    const std::optional<int64_t> reached = input_->seek(*input_, position, SeekOrigin::Start);
    if (reached && *reached == position) {
      // The next block won't adjoin the old runs, and the window must have no gaps.
      window_.clear();
      away_.reset();
      input_position_ = position;
      return true;
    }
    // A stream that refuses a seek stays where it stood, and what is buffered then still holds.
    if (!reached && input_position_ && !away_ &&
        input_->seek(*input_, 0, SeekOrigin::Current) == input_position_) {
      return false;
    }
  }
  window_.clear();
  away_.reset();
  input_position_.reset();
  return false;
}

bool FormatReader::ReadsOnTo(int64_t position) const {
  return input_position_ && position >= *input_position_ &&
         (window_.empty() || position >= window_.front().start);
}

// With the input at 100000, a read at 160000 is 60000 bytes on and is read through; one at 200000
// exceeds kReadThrough and is sought.
bool FormatReader::ReachInInput(int64_t position) {
  if (ReadsOnTo(position) && (position - *input_position_ <= kReadThrough || !input_->seek))
    return true;
  if (SeekInput(position)) return true;
  // An input that refuses to seek is read through to a later position.
  if (ReadsOnTo(position)) return true;
  Fail(Failure::Unreachable);
  return false;
}

size_t FormatReader::Read(std::span<uint8_t> buffer) {
  size_t done = 0;
  // Relies on Eof answering false only when `ahead_` has bytes; otherwise `take` would be 0 and
  // the loop would not end.
  while (done < buffer.size() && !Eof()) {
    const size_t take = std::min(buffer.size() - done, ahead_.size());
    std::memcpy(buffer.data() + done, ahead_.data(), take);
    Advance(take);
    done += take;
  }
  return done;
}

std::optional<std::vector<uint8_t>> FormatReader::ReadBytes(int64_t count) {
  if (count < 0) return std::nullopt;
  if (count > Remaining()) {
    MoveTo(Bound());
    return std::nullopt;
  }
  // Grows as data arrives rather than by `count` at once, since a damaged file can ask for a huge
  // count while the length is unknown.
  std::vector<uint8_t> bytes;
  while (std::ssize(bytes) < count && !Eof()) {
    const size_t take = std::min<size_t>(static_cast<size_t>(count) - bytes.size(), ahead_.size());
    bytes.insert(bytes.end(), ahead_.begin(), ahead_.begin() + static_cast<ptrdiff_t>(take));
    Advance(take);
  }
  if (std::ssize(bytes) < count) return std::nullopt;
  return bytes;
}

// Copies nothing: the pieces share ownership of the window's blocks, and stay valid after the
// window drops them.
BlockRef FormatReader::ReadUpTo(int64_t count) {
  BlockRef bytes;
  int64_t left = std::min(std::max<int64_t>(count, 0), Remaining());
  while (left > 0 && !Eof()) {
    const size_t take = std::min<size_t>(static_cast<size_t>(left), ahead_.size());
    bytes.Append({ahead_block_, ahead_.first(take)});
    Advance(take);
    left -= static_cast<int64_t>(take);
  }
  return bytes;
}

std::optional<BlockRef> FormatReader::ReadAsRef(int64_t count) {
  if (count < 0) return std::nullopt;
  if (count > Remaining()) {
    MoveTo(Bound());
    return std::nullopt;
  }
  BlockRef bytes = ReadUpTo(count);
  if (std::ssize(bytes) < count) return std::nullopt;
  return bytes;
}

Bytes FormatReader::PeekBuffer(size_t count) {
  if (ahead_.size() < count) Fill();
  if (ahead_.size() >= count) return ahead_.first(count);
  const int64_t start = position_;
  // Bytes that span runs are copied. The cap at kKeepBehind ensures that the window still holds
  // `start` after reading ahead, so that MoveTo can return there.
  peeked_.resize(static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), kKeepBehind)));
  peeked_.resize(Read(peeked_));
  MoveTo(start);
  return peeked_;
}

bool FormatReader::Skip(int64_t count) {
  if (count < 0) return false;
  const int64_t bound = Bound();
  // Compared by subtraction, because `position_ + count` could overflow.
  if (count > bound - position_) {
    MoveTo(std::max(bound, position_));
    return false;
  }
  MoveTo(position_ + count);
  return true;
}

bool FormatReader::Seek(int64_t position) {
  if (position < 0 || position > Bound()) return false;
  if (input_) {
    const bool behind = !window_.empty() ? position < window_.front().start
                                         : input_position_ && position < *input_position_;
    if (behind && !input_->seek) return false;
    // The end itself needs no input, as nothing is read there.
    const bool at_hand = FindRun(position) || (end_ && position == *end_);
    const bool near = ReadsOnTo(position) && position - *input_position_ <= kReadThrough;
    if (!at_hand && !near && input_->seek) {
      // Seeks far away at once, so that a refusal shows here and not at the next read; the failed
      // attempt must not mark the reader as failed.
      const Failure before = failure_;
      if (!ReachInInput(position)) {
        failure_ = before;
        return false;
      }
    }
  } else if (!FindRun(position) && position != end_) {
    return false;
  }
  failure_ = Failure::None;
  MoveTo(position);
  return true;
}

bool FormatReader::SeekForce(int64_t position) {
  if (!input_) return Seek(position);
  // Checked against `limit_` alone, as the known length may no longer hold.
  if (position < 0 || position > limit_) return false;
  failure_ = Failure::None;
  end_.reset();  // The input may answer anew, with more or less data than before.
  const bool reached = SeekInput(position);
  MoveTo(position);
  return reached;
}

// Leaves the read position alone and isn't held to `limit_`. Say the window ends at 100000, where
// the input stands, and 20000 bytes are wanted from 90000: 10000 come from the window, 10000
// straight from the input, and `away_` ends at 110000. The next ReadInput seeks back to 100000.
size_t FormatReader::ReadAt(int64_t position, std::span<uint8_t> buffer) {
  if (position < 0) return 0;
  size_t done = 0;
  for (const Run* run = FindRun(position); run && done < buffer.size(); run = FindRun(position)) {
    const auto offset = static_cast<size_t>(position - run->start);
    const size_t take = std::min(buffer.size() - done, run->piece.bytes.size() - offset);
    std::memcpy(buffer.data() + done, run->piece.bytes.data() + offset, take);
    done += take;
    position += static_cast<int64_t>(take);
  }
  if (done == buffer.size() || !input_ || !input_->seek) return done;
  // Elsewhere in the input: it goes there unless it stands there already, and stays where the
  // read ends; the buffered bytes are left as they are.
  if (away_ ? *away_ != position : input_position_ != position) {
    const bool was_away = away_.has_value();
    away_.reset();
    const std::optional<int64_t> reached = input_->seek(*input_, position, SeekOrigin::Start);
    if (!reached || *reached != position) {
      // A stream that refuses a seek stays where it stood, and the reader goes on from there.
      if (!reached && !was_away && input_position_ &&
          input_->seek(*input_, 0, SeekOrigin::Current) == input_position_) {
        return done;
      }
      input_position_.reset();
      window_.clear();
      return done;
    }
  }
  // Set even if the input already stood here, since what is read next bypasses the window.
  away_ = position;
  while (done < buffer.size()) {
    const std::optional<size_t> count = Receive(buffer.subspan(done));
    if (!count) {
      input_position_.reset();
      away_.reset();
      window_.clear();
      return done;
    }
    if (*count == 0) break;
    done += *count;
    *away_ += static_cast<int64_t>(*count);
  }
  return done;
}

Section::Section(FormatReader& reader, int64_t size)
    : reader_(reader), outer_limit_(reader.limit_), cut_short_(false) {
  end_ = reader.position_ + std::max<int64_t>(size, 0);
  const int64_t bound = reader.Bound();
  // At position 100 with a bound of 130, a size of 50 ends at 130 and counts as cut short. Nested
  // sections thus never reach past the outer one.
  if (end_ > bound) {
    end_ = std::max(bound, reader.position_);
    cut_short_ = true;
  }
  reader.limit_ = end_;
  // Cuts `ahead_` to the new limit; without this, reads could run on past the section's end.
  reader.MoveTo(reader.position_);
}

Section::~Section() {
  // The limit is restored first, because MoveTo leaves `ahead_` empty at or past the limit. Unread
  // bytes of the section are skipped. Nested sections must end innermost first, each restoring the
  // limit it found.
  reader_.limit_ = outer_limit_;
  reader_.MoveTo(std::max(end_, reader_.position_));
}

}  // namespace engine
