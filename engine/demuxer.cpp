/*
 * Finds the format that fits an input, then pulls packets from its node through one or more
 * readers and estimates a duration where the format states none. Open ranks the formats and keeps
 * the first whose init succeeds; the other calls need that node, so they must follow a successful
 * Open. Packets pass through ReadFromFormat, which adds the time offset and notes how far time and
 * position have come; Duration builds on those notes, and the seeks build on Duration. What is
 * read early waits in read_ahead_ until Read hands it out or a seek drops it.
 */
#include "engine/demuxer.h"

#include <algorithm>
#include <span>
#include <utility>

#include "engine/errors.h"
#include "engine/stream.h"
#include "platform/core/text.h"

namespace engine {
namespace {

/// Calls that give no packet and leave the reader where it was, before its data counts as ended.
constexpr int kIdleCalls = 1000;
/// What is read at the open of a format that states no duration, to estimate one.
constexpr int kReadAheadPackets = 1000;
constexpr int64_t kReadAheadBytes = 512 * 1024;
constexpr Ticks kReadAheadTime = 4 * kTicksPerSecond;
/// A local file up to this size is measured at its end for its duration.
constexpr int64_t kTailMeasureLimit = 256 * 1024 * 1024;
// How far before the end of the file the second node starts reading; kTailPackets bounds its calls
// if the end doesn't show.
constexpr int64_t kTailBytes = 256 * 1024;
constexpr int kTailPackets = 20000;

// Parameters after a semicolon are cut off first: "video/mp4; codecs=avc1" is looked up as
// "video/mp4". Without a semicolon, find gives npos and substr keeps the whole text.
bool NamesContentType(std::string_view types, std::string_view content_type) {
  if (content_type.empty()) return false;
  const std::u16string wanted = platform::FromUtf8(content_type.substr(0, content_type.find(';')));
  for (const std::u16string& type : platform::Split(platform::FromUtf8(types), u",")) {
    if (platform::EqualsIgnoringCase(type, wanted)) return true;
  }
  return false;
}

// A format node that might take the input. It is created once, for recognition, and the same node
// is later given the reader.
struct Candidate {
  FourCC node_class;
  int rank;
  std::unique_ptr<CFormatBase> node;
};

}  // namespace

// The readers close their inputs when the node goes.
Demuxer::~Demuxer() = default;

Result Demuxer::Open(std::string_view url) {
  url_ = std::string(url);
  std::unique_ptr<CStreamBase> input;
  if (const Result result = OpenStream(url, host_, input); result != Result::Ok) return result;
  const std::string content_type = input->content_type;
  auto reader = std::make_unique<FormatReader>(std::move(input));
  // Valid until the reader is next used, which is after every format has judged it.
  const Bytes head = reader->PeekBuffer(kHeadSize);
  if (head.empty()) {
    ShowError(host_, reader->failed() ? Result::OpenFailed : Result::EndOfData, url);
    return Result::EndOfData;
  }

  // Content first: several formats accept anything at all, so they come last.
  std::vector<Candidate> candidates;
  for (const FourCC node_class : NodeEnumClass(kFormatClass)) {
    if (node_class == kRawAudioClass) continue;
    std::unique_ptr<CFormatBase> node = NodeCreate<CFormatBase>(node_class, host_);
    if (!node || !node->init || !node->read_packet) continue;
    // A format without a recognise function can't rule the data out, so it counts as possible.
    const Match match = node->recognise ? node->recognise(*node, head) : Match::Possible;
    const bool named =
        NamesContentType(StringGet(node_class, ClassText::ContentTypes), content_type) ||
        CheckExts(url, StringGet(node_class, ClassText::Extensions)) != 0;
    // Content outweighs the name. A certain match ranks 3 whatever the address says, a possible
    // one 2 with a fitting name and 1 without; a format whose content test fails is kept at 0 if
    // the name fits, and is dropped otherwise.
    const int rank = match == Match::Certain    ? 3
                     : match == Match::Possible ? (named ? 2 : 1)
                                                : (named ? 0 : -1);
    if (rank >= 0) candidates.push_back({node_class, rank, std::move(node)});
  }
  // The sort is stable, so formats of equal rank are tried in the order in which their classes are
  // listed.
  std::ranges::stable_sort(candidates, std::ranges::greater{}, &Candidate::rank);

  for (Candidate& candidate : candidates) {
    if (host_.stop.stop_requested()) return Result::Failed;
    // An earlier format's init may have moved the reader, so each attempt starts from byte 0. If
    // neither seek works, no further format can be tried; the reader is still held here, so its
    // failure can be checked below.
    if (!reader->Seek(0) && !reader->SeekForce(0)) break;
    CFormatBase& node = *candidate.node;
    // The node owns the reader during init. If init fails, the reader is taken back from the front
    // entry for the next candidate.
    node.readers.push_back({std::move(reader), std::nullopt, 0});
    node.file_size = node.reader().Length().value_or(-1);
    // The callback holds this, so the node must not outlive the Demuxer, which owns it and can't
    // be copied.
    node.open_again = [this]() -> std::unique_ptr<CStreamBase> {
      std::unique_ptr<CStreamBase> again;
      if (OpenStream(url_, host_, again) != Result::Ok) return nullptr;
      return again;
    };
    if (node.init(node) == Result::Ok) {
      format_ = std::move(candidate.node);
      // Entries run parallel to format_->readers by index; those beyond the number of readers go
      // unused.
      progress_.assign(kMaxReaders, {});
      MeasureDurationAtTail();
      // The first packet comes after what configures the streams, which a seek may pass over.
      MediaPacket first;
      // Finding no packet here doesn't fail the open. A reader's end is kept in its progress, so
      // the next Read comes to the same result.
      if (ReadFromFormat(first) == Result::Ok) read_ahead_.push_back(std::move(first));
      return Result::Ok;
    }
    reader = std::move(node.readers.front().reader);
  }
  if (host_.stop.stop_requested()) return Result::Failed;
  // A format that failed because the input did, or couldn't come back from a look at the file's
  // end, is no format that doesn't fit.
  if (reader && reader->failed()) {
    ShowFailure(Result::Failed, *reader);
    return Result::Failed;
  }
  ShowError(host_, Result::NotSupported);
  return Result::NotSupported;
}

void Demuxer::ShowFailure(Result result, const FormatReader& reader) const {
  const CStreamBase* input = reader.input();
  if (result == Result::Failed && input && IsNetworkStream(*input)) {
    ShowError(host_, Result::HttpFailed, url_);
  } else {
    ShowError(host_, Result::Failed);
  }
}

// An unread stream has kNoTime, which is below every real time, so it goes first. With readers at
// 2 s and 1 s, the second is chosen until it catches up. turn_ moves the starting point at each
// call, so that readers with equal times take turns. The caller must first check that some reader
// hasn't ended, as the fallback is simply the first one.
FormatReader& Demuxer::NextReader() {
  // With readers of their own for some streams, the one furthest behind in time goes next, so
  // that the streams arrive interleaved.
  std::vector<RangeReader>& readers = format_->readers;
  size_t best = readers.size();
  for (size_t step = 0; step < readers.size(); ++step) {
    const size_t index = (turn_ + step) % readers.size();
    if (progress_[index].ended) continue;
    if (best == readers.size() || progress_[index].last_time < progress_[best].last_time)
      best = index;
  }
  turn_ = (turn_ + 1) % readers.size();
  return best == readers.size() ? *readers.front().reader : *readers[best].reader;
}

Result Demuxer::Read(MediaPacket& packet) {
  if (!read_ahead_.empty()) {
    // These packets came through ReadFromFormat, so their time offset is already added and must
    // not be added again.
    packet = std::move(read_ahead_.front());
    read_ahead_.pop_front();
    return Result::Ok;
  }
  return ReadFromFormat(packet);
}

// The second node has an input of its own, so the position and queued packets of the one in use
// stay untouched. Giving up at any step leaves measured_duration_ unset, and Duration falls back
// to its estimates.
void Demuxer::MeasureDurationAtTail() {
  const CStreamBase* input = format_->reader().input();
  const int64_t size = Length();
  if (format_->duration > 0 || !format_->seeks_by_position || !input || IsNetworkStream(*input) ||
      size <= 0 || size > kTailMeasureLimit) {
    return;
  }
  std::unique_ptr<CStreamBase> again = NodeCreate<CStreamBase>(input->node_class, host_);
  if (!again || !again->open) return;
  again->silent = true;
  if (again->open(*again, url_) != Result::Ok) return;
  std::unique_ptr<CFormatBase> node = NodeCreate<CFormatBase>(format_->node_class, host_);
  if (!node) return;
  node->readers.push_back({std::make_unique<FormatReader>(std::move(again)), std::nullopt, 0});
  node->file_size = size;
  if (node->init(*node) != Result::Ok) return;
  SeekRequest tail;
  // A file shorter than kTailBytes is read from its start.
  tail.position = std::max<int64_t>(size - kTailBytes, 0);
  if (node->seek(*node, tail) != Result::Ok) return;
  for (int count = 0; count < kTailPackets; ++count) {
    MediaPacket packet;
    if (node->read_packet(*node, node->reader(), packet) == Result::EndOfData) break;
    // The largest time counts, not the last, since packets of different streams need not arrive in
    // order of time.
    if (packet.time >= 0) measured_duration_ = std::max(measured_duration_, packet.time);
    // A call without a packet is no end by itself; the loop stops only if the reader has also run
    // out of data.
    if (!packet.stream && node->reader().Eof()) break;
  }
}

// The estimate itself comes from Duration, by way of the latest time and position that
// ReadFromFormat notes. The packets join the back of read_ahead_, so Read still delivers them in
// order if no seek follows.
void Demuxer::ReadAheadForDuration() {
  Ticks first = kNoTime;
  MediaPacket packet;
  for (int count = 0; count < kReadAheadPackets && BytesRead() < kReadAheadBytes; ++count) {
    if (ReadFromFormat(packet) != Result::Ok) break;
    // The span runs from the first packet that has a time, not from zero: a stream that starts at
    // 10 s is read up to 14 s, unless another limit comes first.
    if (packet.time >= 0 && first < 0) first = packet.time;
    const bool enough = packet.time >= 0 && packet.time - first >= kReadAheadTime;
    read_ahead_.push_back(std::move(packet));
    if (enough) break;
  }
}

Result Demuxer::ReadFromFormat(MediaPacket& packet) {
  for (;;) {
    if (host_.stop.stop_requested()) return Result::Failed;
    // Packets that the format has queued go out before any reader is used again, even if all
    // readers have ended.
    if (!format_->pending.empty()) {
      packet = std::move(format_->pending.front());
      format_->pending.pop_front();
    } else {
      // Only the entries that have a reader are checked. The spare ones never end, so including
      // them would keep the loop from finishing.
      const bool all_ended =
          std::all_of(progress_.begin(), progress_.begin() + std::ssize(format_->readers),
                      [](const Progress& p) { return p.ended; });
      if (all_ended) return Ended();
      FormatReader& reader = NextReader();
      const auto index = static_cast<size_t>(
          std::ranges::find_if(format_->readers,
                               [&](const RangeReader& r) { return r.reader.get() == &reader; }) -
          format_->readers.begin());
      Progress& progress = progress_[index];
      // Emptied before each call, so that nothing from a call that gave no packet is taken for
      // part of the next.
      packet = MediaPacket{};
      const Result result = format_->read_packet(*format_, reader, packet);
      // A cancelled call says nothing of where the data ends.
      if (host_.stop.stop_requested()) return Result::Failed;
      const auto end = [&progress, &reader] {
        progress.ended = true;
        progress.failure = reader.failure();
      };
      if (result == Result::EndOfData) {
        end();
        continue;
      }
      const bool has_packet = result == Result::Ok && packet.stream && !packet.data.empty();
      if (!has_packet) {
        // Calls are counted only while the position stands still, so a format that skips a long
        // stretch of data isn't cut off. The 1001st such call in a row ends the reader, which
        // keeps a format that makes no headway from looping forever.
        const bool stuck =
            reader.position() == progress.last_position && ++progress.idle_calls > kIdleCalls;
        // At the end of the data the reader stays open while packets are queued; they are
        // delivered first.
        if (stuck || (reader.Eof() && format_->pending.empty())) end();
        if (reader.position() != progress.last_position) progress.idle_calls = 0;
        progress.last_position = reader.position();
        continue;
      }
      progress.idle_calls = 0;
      progress.last_position = reader.position();
      if (packet.time >= 0) progress.last_time = packet.time;
    }
    // Unknown times are negative and must stay so; with an offset added they could pass for real
    // ones.
    if (packet.presentation >= 0) packet.presentation += format_->time_offset;
    if (packet.time >= 0) {
      packet.time += format_->time_offset;
      // Time and position change together and only for a later time, so the pair that Duration
      // divides belongs to one packet.
      if (packet.time > latest_time_) {
        latest_time_ = packet.time;
        latest_position_ = format_->reader().position();
      }
    }
    return Result::Ok;
  }
}

// One reader is enough to set the result, and a failed input outweighs a place that couldn't be
// reached. Later calls return the same result, but the message is shown once until a seek
// succeeds.
Result Demuxer::Ended() {
  using Failure = FormatReader::Failure;
  const auto ends = std::span(progress_).first(format_->readers.size());
  const auto failed = [&ends](Failure failure) {
    return std::ranges::any_of(ends, [failure](const Progress& p) { return p.failure == failure; });
  };
  const Result result = failed(Failure::Input)         ? Result::Failed
                        : failed(Failure::Unreachable) ? Result::NotSupported
                                                       : Result::EndOfData;
  if (result != Result::EndOfData && !std::exchange(error_shown_, true)) {
    ShowFailure(result, format_->reader());
  }
  return result;
}

Result Demuxer::SeekTime(Ticks time) {
  time = std::max<Ticks>(time, 0);
  if (Duration() <= 0 && time > 0) ReadAheadForDuration();
  SeekRequest request;
  request.time = time;
  if (format_->seeks_by_position) {
    const Ticks duration = Duration();
    const int64_t size = Length();
    // The start needs neither a duration nor a size, so it can be reached even when both are
    // unknown.
    if (time == 0) {
      request.position = 0;
    } else {
      if (duration <= 0 || size <= 0) return Result::NotSupported;
      // Assumes that bytes are spread evenly over time: 30 s into 120 s of an 8,000,000-byte file
      // is position 2,000,000.
      request.position = MulDiv64(time, size, duration);
    }
  }
  return Seek(request);
}

Result Demuxer::Seek(Fraction fraction) {
  if (fraction.denominator <= 0) return Result::NotSupported;
  // A format that states no duration is read a little for an estimate.
  if (Duration() <= 0 && fraction.numerator > 0) ReadAheadForDuration();
  // Fractions outside the range go to the nearest end: 5/4 is treated as 4/4 and a negative one as
  // the start.
  const int64_t numerator = std::clamp<int64_t>(fraction.numerator, 0, fraction.denominator);
  SeekRequest request;
  const Ticks duration = Duration();
  request.time = duration > 0 ? MulDiv64(duration, numerator, fraction.denominator) : 0;
  if (format_->seeks_by_position) {
    const int64_t size = Length();
    // With an unknown length only the start can be sought; the -1 is then raised to 0 below.
    if (numerator > 0 && size <= 0) return Result::NotSupported;
    request.position = MulDiv64(std::max<int64_t>(size, 0), numerator, fraction.denominator);
  }
  return Seek(request);
}

// State is dropped only once the format has accepted the seek, so after a refusal the packets read
// ahead are still delivered. Progress is reset because readers that had ended may have data again;
// the latest time and position stay, as they still serve the estimate.
Result Demuxer::Seek(const SeekRequest& request) {
  const Result result = format_->seek(*format_, request);
  if (result != Result::Ok) return result;
  format_->seek_time = request.time;
  read_ahead_.clear();
  for (Progress& progress : progress_) progress = {};
  error_shown_ = false;
  return Result::Ok;
}

// Goes from the firmest source to the weakest: the format's own duration, the time measured at the
// tail, the byte rate, then the share of the data read so far.
Ticks Demuxer::Duration() const {
  if (format_->duration > 0) return format_->duration;
  if (measured_duration_ > 0) return measured_duration_;
  const int64_t size = Length();
  if (size <= 0) return kNoTime;
  if (format_->byte_rate > 0)
    return MulDiv64(size - format_->data_start, kTicksPerSecond, format_->byte_rate);
  if (latest_time_ > 0 && latest_position_ > format_->data_start) {
    // If 10 s were reached 1,000,000 bytes after data_start and 12,000,000 bytes lie after it in
    // all, the result is 120 s. It can change as reading goes on.
    return MulDiv64(latest_time_, size - format_->data_start,
                    latest_position_ - format_->data_start);
  }
  return kNoTime;
}

int64_t Demuxer::BytesRead() const { return format_->reader().position(); }

// Gives -1 when neither the format nor the reader knows the length, so callers test for a size
// above zero.
int64_t Demuxer::Length() const {
  if (format_->file_size > 0) return format_->file_size;
  return format_->reader().Length().value_or(-1);
}

}  // namespace engine
