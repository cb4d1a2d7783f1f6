#include "engine/playback.h"

#include <algorithm>
#include <map>

#include "engine/errors.h"
#include "platform/sound/sound_output.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

constexpr size_t kBufferBytes = 4 * 1024 * 1024;
constexpr size_t kFillBlock = 32 * 1024;
/// Packets read with nothing that can be played, before the medium counts as unplayable.
constexpr int kPacketsWithoutStream = 2000;
/// Read before the open is reported, so that the duration can be estimated.
constexpr Ticks kOpenReadAhead = 2 * kTicksPerSecond;
constexpr int kOpenReadPackets = 400;
/// Where the container states no duration, it is estimated again after this many packets.
constexpr int kPacketsPerEstimate = 64;
/// A picture this late is dropped rather than shown; later still, the codec hurries.
constexpr Ticks kLate = kTicksPerSecond / 12;
constexpr Ticks kVeryLate = kTicksPerSecond / 2;
/// Even a machine too slow to decode in time shows a late picture after this long without one.
constexpr auto kLongestWithoutPicture = 250ms;
/// Sound queued to the device ahead of the ear: enough to bridge a busy moment, and short enough
/// that volume and pause take effect at once.
constexpr Ticks kSoundAhead = kTicksPerSecond / 5;
constexpr auto kPositionPeriod = 250ms;

Ticks Since(std::chrono::steady_clock::time_point start) {
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * kTicksPerSecond /
         1000000;
}

}  // namespace

Playback::Playback(PictureSink& sink, PlayerListener listener)
    : sink_(sink), listener_(std::move(listener)), buffer_limit_(kBufferBytes) {
  const auto errors = [this](int number, std::u16string_view text) { ReportError(number, text); };
  read_host_.stop = read_stop_.get_token();
  read_host_.errors = errors;
  codec_host_.stop = codec_stop_.get_token();
  codec_host_.errors = errors;
}

Playback::~Playback() {
  {
    std::lock_guard lock(mutex_);
    read_stop_.request_stop();
    codec_stop_.request_stop();
  }
  for (std::jthread* thread : {&reader_, &video_thread_, &audio_thread_, &ticker_})
    thread->request_stop();
  changed_.notify_all();
  for (std::jthread* thread : {&reader_, &video_thread_, &audio_thread_, &ticker_}) {
    if (thread->joinable()) thread->join();
  }
  demuxer_.reset();
  sound_.reset();
}

void Playback::ReportError(int number, std::u16string_view text) {
  if (error_reported_.exchange(true)) return;
  if (listener_.error) listener_.error(number, text);
}

void Playback::Notify(PlayerEvent event) {
  if (listener_.notify) listener_.notify(event);
}

void Playback::Open(std::string url, Ticks duration) {
  if (reader_.joinable()) return;
  known_duration_ = duration;
  reader_ = std::jthread([this, url = std::move(url)](std::stop_token stop) {
    if (!OpenMedia(url)) return;
    ReadLoop(stop);
  });
  video_thread_ = std::jthread([this](std::stop_token stop) { DecodeLoop(Kind::Video, stop); });
  audio_thread_ = std::jthread([this](std::stop_token stop) { DecodeLoop(Kind::Audio, stop); });
  ticker_ = std::jthread([this](std::stop_token stop) { TickLoop(stop); });
}

// ---- Reading -------------------------------------------------------------------------------

/// What the reader thread has learnt of the medium.
struct Playback::Reading {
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

bool Playback::OpenMedia(const std::string& url) {
  auto demuxer = std::make_unique<Demuxer>(read_host_);
  if (demuxer->Open(url) != Result::Ok) return false;
  std::lock_guard lock(mutex_);
  demuxer_ = std::move(demuxer);
  return true;
}

void Playback::ReadLoop(std::stop_token stop) {
  Reading reading;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, stop, [&] {
        return pending_seek_ || (!read_ended_ && (buffered_bytes_ < buffer_limit_ || !opened_));
      });
      if (stop.stop_requested()) return;
      if (pending_seek_) {
        DoSeek(lock);
        continue;
      }
    }
    MediaPacket packet;
    const Result result = demuxer_->Read(packet);
    if (stop.stop_requested()) return;
    if (result != Result::Ok) {
      if (!EndReading(reading, result)) return;
      continue;
    }
    ++reading.packets;
    if (packet.time >= 0) {
      if (reading.first_time < 0) reading.first_time = packet.time;
      reading.latest_time = std::max(reading.latest_time, packet.time);
    }
    Route(reading, std::move(packet));
    if (!reading.playable() && reading.packets >= kPacketsWithoutStream) {
      ShowError(read_host_, Result::NotSupported);
      return;
    }
    if (!opened_ && reading.playable() &&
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

void Playback::Route(Reading& reading, MediaPacket packet) {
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
  buffered_bytes_ += packet.data.size();
  queue.items.push_back({std::move(packet), std::move(fresh), generation_, false});
  changed_.notify_all();
}

bool Playback::EndReading(const Reading& reading, Result result) {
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
    if (queue->exists) queue->items.push_back({{}, nullptr, generation_, true});
  }
  if (known_duration_ <= 0 && reading.latest_time > 0) {
    duration_ = std::max(duration_, reading.latest_time);
  }
  changed_.notify_all();
  lock.unlock();
  ReportOpen();
  return true;
}

void Playback::ReportOpen() {
  {
    std::lock_guard lock(mutex_);
    if (opened_) return;
    opened_ = true;
    const Ticks estimate = demuxer_->Duration();
    duration_ = known_duration_ > 0 ? known_duration_ : estimate;
  }
  Notify(PlayerEvent::Opened);
  Notify(PlayerEvent::PlayState);
}

void Playback::DoSeek(std::unique_lock<std::mutex>& lock) {
  const Fraction fraction = *pending_seek_;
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
  end_reported_ = false;
  video_.ended = audio_.ended = false;
  seek_target_ = result == Result::Ok && !by_position ? target : kNoTime;
  presented_end_ = kNoTime;
  show_next_ = true;
  sound_leads_ = false;
  SetClockLocked(std::max<Ticks>(target, 0));
  clock_anchor_.reset();
  estimated_position_ = std::max<Ticks>(target, 0);
  changed_.notify_all();
  lock.unlock();
  Notify(PlayerEvent::Position);
  lock.lock();
}

// ---- Decoding ------------------------------------------------------------------------------

void Playback::DecodeLoop(Kind kind, std::stop_token stop) {
  Queue& queue = kind == Kind::Video ? video_ : audio_;
  std::shared_ptr<Decoder> decoder;
  uint64_t generation = 0;
  for (;;) {
    Item item;
    {
      std::unique_lock lock(mutex_);
      // Pictures have run dry while reading goes on: the clock waits for them.
      const auto hold = [&](bool held) {
        if (kind != Kind::Video || clock_held_ == held) return;
        ReanchorLocked();
        clock_held_ = held;
        ApplyRunningLocked();
      };
      if (queue.items.empty() && opened_ && !read_ended_ && !sound_leads_) hold(true);
      const bool waited = changed_.wait(lock, stop, [&] { return !queue.items.empty(); });
      hold(false);
      if (!waited || stop.stop_requested()) return;
      item = std::move(queue.items.front());
      queue.items.pop_front();
      if (!item.end) buffered_bytes_ -= std::min(buffered_bytes_, item.packet.data.size());
      if (item.generation != generation_) continue;
      changed_.notify_all();
    }
    if (item.decoder) decoder = item.decoder;
    if (item.generation != generation) {
      generation = item.generation;
      if (decoder) decoder->Flush();
      if (kind == Kind::Audio) {
        converter_.Reset();
        if (sound_) sound_->Clear();
      }
    }
    if (!decoder) continue;
    const auto out = [&](const CCodecBase& codec) {
      if (kind == Kind::Video) {
        ShowVideo(codec, generation, stop);
      } else {
        PlaySound(codec, generation, stop);
      }
    };
    if (item.end) {
      decoder->Drain(out);
      std::unique_lock lock(mutex_);
      if (kind == Kind::Audio) HandOverClock(lock, generation, stop);
      if (generation == generation_) queue.ended = true;
      changed_.notify_all();
      continue;
    }
    DropLevel level;
    {
      std::lock_guard lock(mutex_);
      level = kind == Kind::Video ? drop_level_ : DropLevel::None;
    }
    const int lost = decoder->Decode(item.packet, out, {level, false});
    if (lost > 0) {
      std::lock_guard lock(mutex_);
      if (generation == generation_) dropped_ += lost;
    }
  }
}

void Playback::ShowVideo(const CCodecBase& codec, uint64_t generation, std::stop_token& stop) {
  const Ticks time = codec.output.time;
  bool at_once = false;
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    if (seek_target_ >= 0 && time >= 0 && time < seek_target_) return;
    at_once = std::exchange(show_next_, false);
    if (!clock_anchor_ && time >= 0) SetClockLocked(time);
  }
  Frame frame;
  if (!frame.CopyFrom(codec)) return;
  if (!at_once) {
    if (time >= 0 && !WaitForClock(time, generation, stop)) return;
    std::lock_guard lock(mutex_);
    const Ticks late = time >= 0 ? ClockLocked() - time : 0;
    drop_level_ = late > kVeryLate ? DropLevel::Heavy
                  : late > kLate   ? DropLevel::Light
                                   : DropLevel::None;
    if (drop_level_ != DropLevel::None &&
        std::chrono::steady_clock::now() - last_shown_ < kLongestWithoutPicture) {
      ++dropped_;
      return;
    }
  }
  if (!ShowFrame(frame, generation)) return;
  std::lock_guard lock(mutex_);
  ++shown_;
  last_shown_ = std::chrono::steady_clock::now();
  if (generation == generation_) presented_end_ = std::max(presented_end_, time);
}

bool Playback::ShowFrame(const Frame& frame, uint64_t generation) {
  // A seek waits for a picture on its way, so that none from before it follows it.
  std::lock_guard showing(picture_mutex_);
  Area area;
  bool covered = false;
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return false;
    area = full_screen_ ? viewport_.screen : viewport_.video;
    covered = covered_;
  }
  last_frame_ = frame;
  if (covered) return true;
  if (std::shared_ptr<const Picture> picture = scaler_.Scale(frame, area))
    sink_.Show(std::move(picture));
  return true;
}

void Playback::PlaySound(const CCodecBase& codec, uint64_t generation, std::stop_token& stop) {
  const Ticks time = codec.output.time;
  const DeviceFormat wanted{codec.output_format.audio.sample_rate,
                            std::min(codec.output_format.audio.channels, 2)};
  float gain = 0;
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    if (seek_target_ >= 0 && time >= 0 && time < seek_target_) return;
    if (!sound_ && !sound_failed_) {
      sound_ = platform::SoundOutput::Open({wanted.sample_rate, wanted.channels});
      sound_failed_ = !sound_;
      if (sound_) sound_->SetPaused(!RunningLocked());
    }
    if (!sound_) return;  // Silent: the wall's clock leads.
    gain = mute_ ? 0.0f : static_cast<float>(volume_) / kMaxVolume;
  }
  const platform::SoundOutput::Format device = sound_->format();
  samples_.clear();
  if (!converter_.Convert(codec, {device.sample_rate, device.channels}, gain, samples_)) return;
  // Wait until the device has room, so that what is queued stays short.
  for (;;) {
    std::unique_lock lock(mutex_);
    if (stop.stop_requested() || generation != generation_) return;
    const Ticks queued = ToTicks(sound_->QueuedFrames(), device.sample_rate);
    if (queued < kSoundAhead || !sound_leads_) {
      if (!sound_leads_) {
        // The sound takes the lead from here, at its own time where it has one. Where the
        // picture stands before it, silence fills the gap, so that no picture is lost to it.
        const Ticks now = ClockLocked();
        const Ticks gap = clock_anchor_ && time >= 0 ? time - now : 0;
        if (gap > 0 && gap < kTicksPerSecond) {
          samples_.insert(samples_.begin(),
                          static_cast<size_t>(FromTicks(gap, device.sample_rate)) * device.channels,
                          0);
        } else if (!clock_anchor_ || time >= 0) {
          SetClockLocked(time >= 0 ? time : now);
        }
        sound_start_ = ClockLocked();
        sound_frames_ = sound_->QueuedFrames();
        sound_leads_ = true;
      }
      sound_->Queue(samples_);
      sound_frames_ += static_cast<int64_t>(samples_.size()) / device.channels;
      return;
    }
    changed_.wait_for(lock, stop, 10ms, [] { return false; });
  }
}

void Playback::HandOverClock(std::unique_lock<std::mutex>& lock, uint64_t generation,
                             std::stop_token& stop) {
  // The last sound is heard before the wall's clock takes over from it.
  while (sound_ && sound_leads_ && sound_->QueuedFrames() > 0) {
    if (stop.stop_requested() || generation != generation_) return;
    changed_.wait_for(lock, stop, 10ms, [] { return false; });
  }
  if (!sound_leads_ || generation != generation_) return;
  const Ticks now = ClockLocked();
  sound_leads_ = false;
  SetClockLocked(now);
  presented_end_ = std::max(presented_end_, now);
}

// ---- The clock -----------------------------------------------------------------------------

Ticks Playback::ClockLocked() const {
  if (sound_leads_ && sound_) {
    return sound_start_ +
           ToTicks(sound_frames_ - sound_->QueuedFrames(), sound_->format().sample_rate);
  }
  const Ticks anchor = clock_anchor_.value_or(estimated_position_);
  return RunningLocked() && clock_anchor_ ? anchor + Since(anchor_wall_) : anchor;
}

void Playback::SetClockLocked(Ticks time) {
  clock_anchor_ = time;
  anchor_wall_ = std::chrono::steady_clock::now();
}

void Playback::ReanchorLocked() {
  if (clock_anchor_) SetClockLocked(ClockLocked());
}

void Playback::ApplyRunningLocked() {
  if (sound_) sound_->SetPaused(!RunningLocked());
  changed_.notify_all();
}

bool Playback::WaitForClock(Ticks time, uint64_t generation, std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stop.stop_requested() || generation != generation_) return false;
    if (show_next_) return true;
    const Ticks ahead = time - ClockLocked();
    if (ahead <= 0 && RunningLocked()) return true;
    const auto wait = RunningLocked()
                          ? std::chrono::microseconds(std::clamp<Ticks>(ahead, 1, kTicksPerSecond) *
                                                      1000000 / kTicksPerSecond)
                          : std::chrono::microseconds(20000);
    changed_.wait_for(lock, stop, wait, [] { return false; });
  }
}

void Playback::TickLoop(std::stop_token stop) {
  std::mutex idle;
  std::condition_variable_any never;
  for (;;) {
    {
      std::unique_lock lock(idle);
      never.wait_for(lock, stop, kPositionPeriod, [] { return false; });
    }
    if (stop.stop_requested()) return;
    bool position = false, end = false;
    {
      std::lock_guard lock(mutex_);
      if (!opened_) continue;
      position = RunningLocked();
      const bool video_done = !video_.exists || video_.ended;
      const bool audio_done = !audio_.exists || audio_.ended || !sound_;
      const bool sound_played = !sound_ || !sound_leads_ || sound_->QueuedFrames() == 0;
      if (read_ended_ && video_done && audio_done && sound_played && !end_reported_) {
        end_reported_ = end = true;
        // The position rests where the last picture or sound was.
        SetClockLocked(std::max<Ticks>(presented_end_, 0));
        playing_ = false;
        ApplyRunningLocked();
      }
    }
    if (position) Notify(PlayerEvent::Position);
    if (end) {
      Notify(PlayerEvent::PlayState);
      Notify(PlayerEvent::End);
    }
  }
}

// ---- The driver's calls --------------------------------------------------------------------

int64_t Playback::Get(PlayerParam param) const {
  std::lock_guard lock(mutex_);
  switch (param) {
    case PlayerParam::BufferSize: return static_cast<int64_t>(buffer_limit_ / 1024);
    case PlayerParam::BufferFill:
      // The reader stops once it has passed the limit, so the last packet may overshoot it.
      return static_cast<int64_t>(
          (read_ended_ ? buffer_limit_ : std::min(buffered_bytes_, buffer_limit_)) / kFillBlock);
    case PlayerParam::Position: return std::max<Ticks>(ClockLocked(), 0);
    case PlayerParam::Play: return playing_ ? 1 : 0;
    case PlayerParam::Covered: return covered_ ? 1 : 0;
    case PlayerParam::FullScreen: return full_screen_ ? 1 : 0;
    case PlayerParam::Volume: return volume_;
    case PlayerParam::Mute: return mute_ ? 1 : 0;
    case PlayerParam::Duration: return std::max<Ticks>(duration_, 0);
    case PlayerParam::Seeking: return seeking_ ? 1 : 0;
    case PlayerParam::ShownPictures: return shown_;
    case PlayerParam::DroppedPictures: return dropped_;
  }
  return 0;
}

void Playback::Set(PlayerParam param, int value) {
  bool play_state = false, repaint = false, restart = false;
  {
    std::lock_guard lock(mutex_);
    switch (param) {
      case PlayerParam::Play:
        play_state = playing_ != (value != 0);
        restart = value != 0 && end_reported_;
        ReanchorLocked();
        playing_ = value != 0;
        ApplyRunningLocked();
        break;
      case PlayerParam::Seeking:
        ReanchorLocked();
        seeking_ = value != 0;
        ApplyRunningLocked();
        break;
      case PlayerParam::Covered:
        repaint = covered_ && value == 0;
        covered_ = value != 0;
        break;
      case PlayerParam::FullScreen:
        repaint = full_screen_ != (value != 0);
        full_screen_ = value != 0;
        break;
      case PlayerParam::Volume: volume_ = std::clamp(value, 0, kMaxVolume); break;
      case PlayerParam::Mute: mute_ = value != 0; break;
      default: break;
    }
  }
  // Playing again after the end starts from the beginning.
  if (restart) Seek({0, 1});
  if (play_state) Notify(PlayerEvent::PlayState);
  if (repaint) SetViewport(viewport_);
}

void Playback::SetViewport(const Viewport& viewport) {
  Area area;
  {
    std::lock_guard lock(mutex_);
    viewport_ = viewport;
    area = full_screen_ ? viewport_.screen : viewport_.video;
    if (covered_) return;
  }
  std::shared_ptr<const Picture> picture;
  {
    std::lock_guard lock(picture_mutex_);
    if (last_frame_) picture = scaler_.Scale(*last_frame_, area);
  }
  if (picture) sink_.Show(std::move(picture));
}

void Playback::Seek(Fraction fraction) {
  std::lock_guard showing(picture_mutex_);
  std::lock_guard lock(mutex_);
  if (fraction.denominator <= 0) return;
  pending_seek_ = fraction;
  ++generation_;
  for (Queue* queue : {&video_, &audio_}) queue->items.clear();
  buffered_bytes_ = 0;
  if (duration_ > 0)
    estimated_position_ = MulDiv64(duration_, fraction.numerator, fraction.denominator);
  clock_anchor_.reset();
  sound_leads_ = false;
  read_stop_.request_stop();
  changed_.notify_all();
}

void Playback::Stop() {
  Set(PlayerParam::Play, 0);
  Seek({0, 1});
}

}  // namespace engine
