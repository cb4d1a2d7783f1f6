/*
 * Runs a thread that takes video packets, decodes them and holds each picture until the clock
 * reaches its time, then scales it and gives it to the sink. The lateness of one picture sets the
 * drop level with which later packets are decoded. Other threads steer it through fields guarded
 * by mutex_, while showing_ guards the last frame and the scaler; where both are held, showing_ is
 * taken first. A seek sets a new generation number, and pictures that carry another are discarded.
 */
#include "engine/picture_presenter.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

/// A picture this late is dropped rather than shown; later still, the codec hurries.
constexpr Ticks kLate = kTicksPerSecond / 12;
constexpr Ticks kVeryLate = kTicksPerSecond / 2;
/// Even a machine too slow to decode in time shows a late picture after this long without one.
constexpr Ticks kLongestWithoutPicture = kTicksPerSecond / 4;

}  // namespace

// A picture exactly at a limit still gets the milder level: 0.1 s late is Light, 0.6 s is Heavy.
DropLevel DropLevelFor(Ticks late) {
  return late > kVeryLate ? DropLevel::Heavy : late > kLate ? DropLevel::Light : DropLevel::None;
}

// A picture 0.1 s late is dropped if another was shown 0.2 s ago, but not if that was 0.25 s ago.
bool DropsPicture(Ticks late, Ticks since_shown) {
  return DropLevelFor(late) != DropLevel::None && since_shown < kLongestWithoutPicture;
}

PicturePresenter::PicturePresenter(PictureSink& sink, ReadAhead& reading, Clock& clock,
                                   const TimeSource& time, Ended ended)
    : sink_(sink), reading_(reading), clock_(clock), time_(time), ended_(std::move(ended)) {}

PicturePresenter::~PicturePresenter() {
  RequestStop();
  Join();
}

void PicturePresenter::Start() {
  thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void PicturePresenter::RequestStop() { thread_.request_stop(); }

void PicturePresenter::Join() {
  if (thread_.joinable()) thread_.join();
}

void PicturePresenter::Run(std::stop_token stop) {
  ReadAhead::Feed feed;
  while (std::optional<ReadAhead::Item> item = reading_.Take(StreamKind::Video, stop)) {
    feed.Follow(*item);
    const uint64_t generation = feed.generation;
    Decoder* const decoder = feed.decoder.get();
    if (!decoder) {
      if (item->end) ended_(generation);
      continue;
    }
    const auto out = [&](const CCodecBase& codec) { Present(codec, generation, stop); };
    if (item->end) {
      decoder->Drain(out);
      // The last picture stays for its own length before the pictures count as ended.
      const Ticks end = LastPictureEnd();
      if (end >= 0 && !clock_.WaitUntil(end, generation, stop)) continue;
      clock_.Presented(generation, end);
      ended_(generation);
      continue;
    }
    DropLevel level;
    {
      std::lock_guard lock(mutex_);
      // Copied out so that mutex_ is free during decoding, because Present locks it too.
      level = drop_level_;
    }
    const int lost = decoder->Decode(item->packet, out, {level, false});
    if (lost > 0) {
      std::lock_guard lock(mutex_);
      if (generation == generation_) dropped_ += lost;
    }
  }
}

void PicturePresenter::Present(const CCodecBase& codec, uint64_t generation,
                               std::stop_token& stop) {
  const Ticks time = codec.output.time;
  bool at_once = false;
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    // Pictures before the target are decoded only to reach it. Returning here leaves show_next_
    // set for the first one at or past it.
    if (target_ >= 0 && time >= 0 && time < target_) return;
    at_once = std::exchange(show_next_, false);
    if (time >= 0) {
      const Fraction rate = codec.input_format.packet_rate;
      // The gap between two pictures is preferred; without one the packet rate serves, so 25/1
      // gives a 25th of a second.
      if (last_time_ >= 0 && time > last_time_) {
        last_length_ = time - last_time_;
      } else if (rate.IsPositive()) {
        last_length_ = MulDiv64(kTicksPerSecond, rate.denominator, rate.numerator);
      }
      last_time_ = std::max(last_time_, time);
    }
  }
  clock_.Start(generation, time);
  Frame frame;
  if (!frame.CopyFrom(codec)) return;
  if (!at_once) {
    if (time >= 0 && !clock_.WaitUntil(time, generation, stop)) return;
    const Ticks late = time >= 0 ? clock_.Now() - time : 0;
    const Ticks now = time_.Now();
    std::lock_guard lock(mutex_);
    drop_level_ = DropLevelFor(late);
    // With none shown yet the gap is kHuge, so the first picture isn't dropped however late it is.
    if (DropsPicture(late, last_shown_ >= 0 ? now - last_shown_ : kHuge)) {
      ++dropped_;
      return;
    }
  }
  if (!Show(frame, generation)) return;
  {
    std::lock_guard lock(mutex_);
    ++shown_;
    last_shown_ = time_.Now();
  }
  clock_.Presented(generation, time);
}

Ticks PicturePresenter::LastPictureEnd() const {
  Ticks last = kNoTime, length = kNoTime;
  {
    std::lock_guard lock(mutex_);
    last = last_time_;
    length = last_length_;
  }
  if (last < 0) return kNoTime;
  // A picture of unknown length, such as a still's only one, lasts until the duration.
  const Ticks duration = reading_.Duration();
  // A last picture at 9.96 s with a length of 0.04 s ends at 10 s, or at 9.98 s if that is the
  // duration.
  const Ticks end = length > 0 ? last + length : std::max(last, duration);
  return duration > last ? std::min(end, duration) : end;
}

bool PicturePresenter::Show(const Frame& frame, uint64_t generation) {
  std::lock_guard showing(showing_);
  Area area;
  bool covered = false;
  {
    std::lock_guard lock(mutex_);
    // Seek takes showing_ too, so once it has returned, no picture of an older generation gets
    // past this test.
    if (generation != generation_) return false;
    area = full_screen_ ? viewport_.screen : viewport_.video;
    covered = covered_;
  }
  // Kept even while covered, so that uncovering can repaint it; such a picture counts as shown.
  last_frame_ = frame;
  if (covered) return true;
  if (std::shared_ptr<const Picture> picture = scaler_.Scale(frame, area))
    sink_.Show(std::move(picture));
  return true;
}

void PicturePresenter::Seek(uint64_t generation) {
  std::lock_guard showing(showing_);
  std::lock_guard lock(mutex_);
  generation_ = generation;
  target_ = kNoTime;
  show_next_ = true;
  last_time_ = last_length_ = kNoTime;
}

void PicturePresenter::SetTarget(uint64_t generation, Ticks target) {
  std::lock_guard lock(mutex_);
  // A target that arrives after a newer seek would otherwise hide that seek's pictures.
  if (generation != generation_) return;
  target_ = target;
  show_next_ = true;
}

void PicturePresenter::SetViewport(const Viewport& viewport) {
  {
    std::lock_guard lock(mutex_);
    viewport_ = viewport;
  }
  Repaint();
}

void PicturePresenter::SetCovered(bool covered) {
  bool repaint = false;
  {
    std::lock_guard lock(mutex_);
    repaint = covered_ && !covered;
    covered_ = covered;
  }
  if (repaint) Repaint();
}

void PicturePresenter::SetFullScreen(bool full_screen) {
  bool repaint = false;
  {
    std::lock_guard lock(mutex_);
    repaint = full_screen_ != full_screen;
    full_screen_ = full_screen;
  }
  if (repaint) Repaint();
}

void PicturePresenter::Repaint() {
  Area area;
  {
    std::lock_guard lock(mutex_);
    area = full_screen_ ? viewport_.screen : viewport_.video;
    if (covered_) return;
  }
  std::shared_ptr<const Picture> picture;
  {
    // Taken only after mutex_ is released: Show and Seek lock showing_ first, and nesting them the
    // other way round could deadlock.
    std::lock_guard lock(showing_);
    if (last_frame_) picture = scaler_.Scale(*last_frame_, area);
  }
  if (picture) sink_.Show(std::move(picture));
}

bool PicturePresenter::covered() const {
  std::lock_guard lock(mutex_);
  return covered_;
}

bool PicturePresenter::full_screen() const {
  std::lock_guard lock(mutex_);
  return full_screen_;
}

int64_t PicturePresenter::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

// Adds up what the decoder lost and what came too late; a seek doesn't reset it.
int64_t PicturePresenter::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace engine
