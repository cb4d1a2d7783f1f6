#include "engine/read_ahead.h"

#include <algorithm>
#include <map>

#include "engine/errors.h"

namespace engine {
namespace {

constexpr size_t kBufferBytes = 4 * 1024 * 1024;
/// Packets read with nothing that can be played, before the medium counts as unplayable.
constexpr int kPacketsWithoutStream = 2000;
/// Read before the open is reported, so that the duration can be estimated.
constexpr Ticks kOpenReadAhead = 2 * kTicksPerSecond;
constexpr int kOpenReadPackets = 400;
/// Where the container states no duration, it is estimated again after this many packets.
constexpr int kPacketsPerEstimate = 64;

}  // namespace

/// What the reader thread has learnt of the medium.
struct ReadAhead::Reading {
  struct Choice {
    int revision = 0;  ///< Of the stream's format when its decoder was made.
    std::shared_ptr<Decoder> decoder;
  };
  std::map<int, Choice> choices;  ///< By the stream's index.
  int video_index = -1, audio_index = -1;
  int packets = 0;
  Ticks first_time = kNoTime, latest_time = kNoTime;

  bool playable() const { return video_index >= 0 || audio_index >= 0; }
};

ReadAhead::ReadAhead(Events& events, Clock& clock, const ErrorReport& errors)
    : events_(events), clock_(clock), buffer_limit_(kBufferBytes) {
  read_host_.stop = read_stop_.get_token();
  read_host_.errors = errors;
  codec_host_.stop = codec_stop_.get_token();
  codec_host_.errors = errors;
}

ReadAhead::~ReadAhead() {
  RequestStop();
  Join();
}

void ReadAhead::RequestStop() {
  std::lock_guard lock(mutex_);
  read_stop_.request_stop();
  codec_stop_.request_stop();
  reader_.request_stop();
  changed_.notify_all();
}

void ReadAhead::Join() {
  if (reader_.joinable()) reader_.join();
  demuxer_.reset();
}

void ReadAhead::Open(std::string url, Ticks duration) {
  if (reader_.joinable()) return;
  known_duration_ = duration;
  reader_ = std::jthread([this, url = std::move(url)](std::stop_token stop) {
    if (!OpenMedia(url)) return;
    ReadLoop(stop);
  });
}

bool ReadAhead::OpenMedia(const std::string& url) {
  auto demuxer = std::make_unique<Demuxer>(read_host_);
  if (demuxer->Open(url) != Result::Ok) return false;
  std::lock_guard lock(mutex_);
  demuxer_ = std::move(demuxer);
  media_open_ = true;
  return true;
}

void ReadAhead::ReadLoop(std::stop_token stop) {
  Reading reading;
  for (;;) {
    uint64_t generation = 0;
    {
      std::unique_lock lock(mutex_);
      WaitFor(clock_.time(), changed_, lock, stop, [&] {
        return pending_seek_ || (!read_ended_ && (buffered_bytes_ < buffer_limit_ || !opened_));
      });
      if (stop.stop_requested()) return;
      if (pending_seek_) {
        DoSeek(lock);
        continue;
      }
      generation = generation_;
    }
    MediaPacket packet;
    const Result result = demuxer_->Read(packet);
    if (stop.stop_requested()) return;
    // The one place where the reader's result is judged: anything but a packet ends the reading.
    if (result != Result::Ok) {
      if (!EndReading(reading, result)) return;
      continue;
    }
    ++reading.packets;
    if (packet.time >= 0) {
      if (reading.first_time < 0) reading.first_time = packet.time;
      reading.latest_time = std::max(reading.latest_time, packet.time);
    }
    Route(reading, std::move(packet), generation);
    if (!reading.playable() && reading.packets >= kPacketsWithoutStream) {
      ShowError(read_host_, Result::NotSupported);
      return;
    }
    if (!opened() && reading.playable() &&
        (reading.latest_time - reading.first_time >= kOpenReadAhead ||
         reading.packets >= kOpenReadPackets)) {
      ReportOpen();
    }
    if (reading.packets % kPacketsPerEstimate == 0 && known_duration_ <= 0) {
      std::lock_guard lock(mutex_);
      duration_ = demuxer_->Duration();
    }
  }
}

void ReadAhead::Route(Reading& reading, MediaPacket packet, uint64_t generation) {
  // Which streams play: the first of each kind that a codec takes, even if it comes late.
  FormatStream& stream = *packet.stream;
  Reading::Choice& choice = reading.choices[stream.index];
  std::shared_ptr<Decoder> fresh;
  if (stream.prepared && stream.revision != choice.revision) {
    choice.revision = stream.revision;
    const PacketType type = stream.prepared->type;
    int& chosen = type == PacketType::Video ? reading.video_index : reading.audio_index;
    if ((type == PacketType::Video || type == PacketType::Audio) &&
        (chosen < 0 || chosen == stream.index)) {
      fresh = Decoder::Create(*stream.prepared, codec_host_);
      if (fresh) {
        chosen = stream.index;
        choice.decoder = fresh;
      }
    }
  }
  const bool is_video = stream.index == reading.video_index;
  if (!is_video && stream.index != reading.audio_index) return;
  std::lock_guard lock(mutex_);
  Queue& queue = is_video ? video_ : audio_;
  queue.exists = true;
  // Read from before a seek that came meanwhile: it would play first at the seek's place.
  if (generation != generation_) {
    if (fresh) queue.carried = std::move(fresh);
    return;
  }
  buffered_bytes_ += packet.data.size();
  if (!fresh) fresh = std::move(queue.carried);
  queue.carried.reset();
  queue.items.push_back({std::move(packet), std::move(fresh), generation_, false});
  UpdateHoldLocked();
  changed_.notify_all();
}

bool ReadAhead::EndReading(const Reading& reading, Result result) {
  std::unique_lock lock(mutex_);
  if (pending_seek_) return true;
  // Data that ends early is no end of playback: the demuxer has shown the error.
  if (result != Result::EndOfData) return false;
  read_ended_ = true;
  if (!reading.playable()) {
    lock.unlock();
    ShowError(read_host_, reading.packets ? Result::NotSupported : Result::EndOfData);
    return false;
  }
  for (Queue* queue : {&video_, &audio_}) {
    if (queue->exists) queue->items.push_back({{}, std::move(queue->carried), generation_, true});
  }
  if (known_duration_ <= 0 && reading.latest_time > 0) {
    duration_ = std::max(duration_, reading.latest_time);
  }
  const uint64_t generation = generation_;
  UpdateHoldLocked();
  changed_.notify_all();
  lock.unlock();
  ReportOpen();
  events_.ReadEnded(generation);
  return true;
}

void ReadAhead::ReportOpen() {
  {
    std::lock_guard lock(mutex_);
    if (opened_) return;
    opened_ = true;
    UpdateHoldLocked();
    const Ticks estimate = demuxer_->Duration();
    duration_ = known_duration_ > 0 ? known_duration_ : estimate;
  }
  events_.Opened();
}

void ReadAhead::DoSeek(std::unique_lock<std::mutex>& lock) {
  const Fraction fraction = *pending_seek_;
  const uint64_t generation = generation_;
  pending_seek_.reset();
  // The reads after the seek get a token that the cancelled ones didn't leave stopped.
  read_stop_ = std::stop_source();
  read_host_.stop = read_stop_.get_token();
  lock.unlock();
  const Result result = demuxer_->Seek(fraction);
  const bool by_position = demuxer_->format().seeks_by_position;
  const Ticks target = demuxer_->format().seek_time;
  lock.lock();
  if (pending_seek_) return;
  read_ended_ = false;
  UpdateHoldLocked();
  lock.unlock();
  events_.Seeked(generation, std::max<Ticks>(target, 0), result == Result::Ok && !by_position);
  lock.lock();
}

std::optional<ReadAhead::Item> ReadAhead::Take(StreamKind kind, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  Queue& queue = QueueOf(kind);
  const bool pictures = kind == StreamKind::Video;
  for (;;) {
    if (pictures) {
      pictures_waiting_ = true;
      UpdateHoldLocked();
    }
    const bool waited =
        WaitFor(clock_.time(), changed_, lock, stop, [&] { return !queue.items.empty(); });
    if (pictures) {
      pictures_waiting_ = false;
      UpdateHoldLocked();
    }
    if (!waited || stop.stop_requested()) return std::nullopt;
    Item item = std::move(queue.items.front());
    queue.items.pop_front();
    if (!item.end) buffered_bytes_ -= std::min(buffered_bytes_, item.packet.data.size());
    UpdateHoldLocked();
    changed_.notify_all();
    if (item.generation == generation_) return item;
  }
}

void ReadAhead::UpdateHoldLocked() {
  // Only while reading can bring them: a full buffer of sound alone must drain first.
  const bool hold = pictures_waiting_ && video_.exists && video_.items.empty() && opened_ &&
                    !read_ended_ && buffered_bytes_ < buffer_limit_;
  if (hold == holding_) return;
  holding_ = hold;
  clock_.Hold(hold);
}

void ReadAhead::Seek(Fraction fraction, uint64_t generation) {
  std::lock_guard lock(mutex_);
  pending_seek_ = fraction;
  generation_ = generation;
  for (Queue* queue : {&video_, &audio_}) {
    for (Item& item : queue->items) {
      if (item.decoder) queue->carried = std::move(item.decoder);
    }
    queue->items.clear();
  }
  buffered_bytes_ = 0;
  UpdateHoldLocked();
  // A seek doesn't cancel the open: the open would fail, and the medium never play.
  if (media_open_) read_stop_.request_stop();
  changed_.notify_all();
}

bool ReadAhead::Feed::Follow(const Item& item) {
  if (item.decoder) decoder = item.decoder;
  if (item.generation == generation) return false;
  generation = item.generation;
  if (decoder) decoder->Flush();
  return true;
}

bool ReadAhead::Exists(StreamKind kind) const {
  std::lock_guard lock(mutex_);
  return (kind == StreamKind::Video ? video_ : audio_).exists;
}

bool ReadAhead::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

Ticks ReadAhead::Duration() const {
  std::lock_guard lock(mutex_);
  return duration_;
}

size_t ReadAhead::Buffered() const {
  std::lock_guard lock(mutex_);
  // The reader stops once it has passed the limit, so the last packet may overshoot it.
  return read_ended_ ? buffer_limit_ : std::min(buffered_bytes_, buffer_limit_);
}

}  // namespace engine
