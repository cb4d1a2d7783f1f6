#include "engine/sound_presenter.h"

#include <algorithm>

#include "platform/sound/sound_output.h"

namespace engine {
namespace {

/// Sound queued to the device ahead of the ear: enough to bridge a busy moment, and short enough
/// that volume and pause take effect at once.
constexpr Ticks kSoundAhead = kTicksPerSecond / 5;
/// How long the first sound waits for the first picture to start the clock: where sound starts
/// after its pictures, they keep their time before it.
constexpr Ticks kWaitForPictures = kTicksPerSecond;
/// How often a full device is looked at again.
constexpr Ticks kRoomPoll = kTicksPerSecond / 100;

}  // namespace

SoundOpener MachineSound() {
  return [](platform::SoundDevice::Format wanted) -> std::unique_ptr<platform::SoundDevice> {
    return platform::SoundOutput::Open(wanted);
  };
}

SoundPresenter::SoundPresenter(ReadAhead& reading, Clock& clock, SoundOpener opener, Ended ended)
    : reading_(reading), clock_(clock), opener_(std::move(opener)), ended_(std::move(ended)) {}

SoundPresenter::~SoundPresenter() {
  RequestStop();
  Join();
}

void SoundPresenter::Start() {
  thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void SoundPresenter::RequestStop() { thread_.request_stop(); }

void SoundPresenter::Join() {
  if (thread_.joinable()) thread_.join();
  clock_.Attach(nullptr);
  device_.reset();
}

void SoundPresenter::Run(std::stop_token stop) {
  ReadAhead::Feed feed;
  while (std::optional<ReadAhead::Item> item = reading_.Take(StreamKind::Audio, stop)) {
    if (feed.Follow(*item)) {
      converter_.Reset();
      if (device_) device_->Clear();
      silent_end_ = kNoTime;
    }
    const uint64_t generation = feed.generation;
    Decoder* const decoder = feed.decoder.get();
    if (!decoder) {
      if (item->end) ended_(generation);
      continue;
    }
    const auto out = [&](const CCodecBase& codec) { Present(codec, generation, stop); };
    if (item->end) {
      decoder->Drain(out);
      if (Finish(generation, stop)) ended_(generation);
      continue;
    }
    decoder->Decode(item->packet, out);
  }
}

void SoundPresenter::Present(const CCodecBase& codec, uint64_t generation, std::stop_token& stop) {
  const Ticks time = codec.output.time;
  const DeviceFormat wanted{codec.output_format.audio.sample_rate,
                            std::min(codec.output_format.audio.channels, 2)};
  float gain = 0;
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    if (target_ >= 0 && time >= 0 && time < target_) return;
    gain = mute_ ? 0.0f : static_cast<float>(volume_) / kMaxVolume;
  }
  if (!device_ && !device_failed_) {
    device_ = opener_({wanted.sample_rate, wanted.channels});
    device_failed_ = !device_;
    clock_.Attach(device_.get());
  }
  const DeviceFormat device =
      device_ ? DeviceFormat{device_->format().sample_rate, device_->format().channels} : wanted;
  samples_.clear();
  if (device.channels <= 0 || !converter_.Convert(codec, device, gain, samples_)) return;
  const auto frames = static_cast<int64_t>(samples_.size()) / device.channels;

  if (!device_) {
    // Unheard, the sound still lasts its time: the wall's clock paces it.
    if (time < 0 || !StartClock(time, generation, stop)) return;
    if (!clock_.WaitUntil(time, generation, stop)) return;
    silent_end_ = std::max(silent_end_, time + ToTicks(frames, device.sample_rate));
    clock_.Presented(generation, silent_end_);
    return;
  }

  // Sound that starts after the clock waits for its time, and pictures go on before it.
  if (time >= 0 && !clock_.sound_leads()) {
    if (!StartClock(time, generation, stop)) return;
    if (!clock_.WaitUntil(time - kSoundAhead, generation, stop)) return;
  }
  const Ticks silence = clock_.PlaceSound(generation, time);
  if (!QueueSilence(silence, generation, stop)) return;
  if (!WaitForRoom(generation, stop)) return;
  device_->Queue(samples_);
  clock_.SoundQueued(generation, frames);
}

bool SoundPresenter::StartClock(Ticks time, uint64_t generation, std::stop_token& stop) {
  if (reading_.Exists(StreamKind::Video) &&
      !clock_.WaitForStart(generation, kWaitForPictures, stop)) {
    return false;
  }
  clock_.Start(generation, time);
  return true;
}

bool SoundPresenter::WaitForRoom(uint64_t generation, std::stop_token& stop) {
  const int64_t room = FromTicks(kSoundAhead, device_->format().sample_rate);
  while (device_->QueuedFrames() >= room) {
    if (!clock_.Sleep(kRoomPoll, generation, stop)) return false;
  }
  return true;
}

bool SoundPresenter::QueueSilence(Ticks length, uint64_t generation, std::stop_token& stop) {
  const platform::SoundDevice::Format format = device_->format();
  // In pieces, so that a long gap costs no more memory than a little sound.
  while (length > 0) {
    const Ticks piece = std::min(length, kSoundAhead);
    const int64_t frames = FromTicks(piece, format.sample_rate);
    if (frames <= 0) break;
    if (!WaitForRoom(generation, stop)) return false;
    const std::vector<int16_t> zeros(static_cast<size_t>(frames * format.channels), 0);
    device_->Queue(zeros);
    clock_.SoundQueued(generation, frames);
    length -= piece;
  }
  return true;
}

bool SoundPresenter::Finish(uint64_t generation, std::stop_token& stop) {
  if (!device_) return silent_end_ < 0 || clock_.WaitUntil(silent_end_, generation, stop);
  // The last sound is heard before the wall's clock takes over from it.
  while (clock_.sound_leads() && device_->QueuedFrames() > 0) {
    if (!clock_.Sleep(kRoomPoll, generation, stop)) return false;
  }
  clock_.HandOver(generation);
  return !stop.stop_requested();
}

void SoundPresenter::Seek(uint64_t generation) {
  std::lock_guard lock(mutex_);
  generation_ = generation;
  target_ = kNoTime;
}

void SoundPresenter::SetTarget(uint64_t generation, Ticks target) {
  std::lock_guard lock(mutex_);
  if (generation == generation_) target_ = target;
}

void SoundPresenter::SetVolume(int volume) {
  std::lock_guard lock(mutex_);
  volume_ = std::clamp(volume, 0, kMaxVolume);
}

void SoundPresenter::SetMute(bool mute) {
  std::lock_guard lock(mutex_);
  mute_ = mute;
}

int SoundPresenter::volume() const {
  std::lock_guard lock(mutex_);
  return volume_;
}

bool SoundPresenter::mute() const {
  std::lock_guard lock(mutex_);
  return mute_;
}

}  // namespace engine
