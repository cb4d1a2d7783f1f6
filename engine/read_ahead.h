// Reads a medium ahead of its presentation, on a thread of its own: it opens it, chooses the
// streams that play, keeps their packets in a queue for each within one budget, and seeks. Each
// seek starts a generation: what was queued before it is forgotten.
//
// Its lock is taken before the presenters' and the clock's.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "engine/clock.h"
#include "engine/decoder.h"
#include "engine/demuxer.h"

namespace engine {

enum class StreamKind { Video, Audio };

using ErrorReport = std::function<void(int number, std::u16string_view text)>;

class ReadAhead {
 public:
  struct Item {
    MediaPacket packet;
    std::shared_ptr<Decoder> decoder;  ///< A new one for what follows.
    uint64_t generation = 0;
    bool end = false;  ///< No packet: the stream ended.
  };
  /// What a presenter keeps of its stream from item to item: the decoder that the items hand over
  /// and the seek generation that they belong to.
  struct Feed {
    std::shared_ptr<Decoder> decoder;
    uint64_t generation = 0;
    /// True when the item begins a new generation, for which the decoder has been flushed.
    bool Follow(const Item& item);
  };
  /// Called on the reader's thread, with no lock of the read-ahead held.
  class Events {
   public:
    /// Enough was read to tell the duration.
    virtual void Opened() = 0;
    /// The medium stands at `target`; with `exact`, what comes before it is not to be presented.
    virtual void Seeked(uint64_t generation, Ticks target, bool exact) = 0;
    /// All was read and each stream's end queued.
    virtual void ReadEnded(uint64_t generation) = 0;

   protected:
    ~Events() = default;
  };

  ReadAhead(Events& events, Clock& clock, const ErrorReport& errors);
  ~ReadAhead();

  void Open(std::string url, Ticks duration);
  /// Kept while the medium opens, and applied once it is open.
  void Seek(Fraction fraction, uint64_t generation);
  /// The next item of the current generation; none once `stop` is asked. Pictures that run dry
  /// hold the clock while reading goes on.
  std::optional<Item> Take(StreamKind kind, std::stop_token stop);
  /// Asks the reader and the codecs to stop; Join waits for the reader.
  void RequestStop();
  void Join();

  bool Exists(StreamKind kind) const;
  bool opened() const;
  Ticks Duration() const;
  size_t BufferLimit() const { return buffer_limit_; }
  /// The bytes queued; all of the buffer once everything is read.
  size_t Buffered() const;

 private:
  struct Queue {
    std::deque<Item> items;
    bool exists = false;  ///< A decodable stream feeds it.
    /// A new decoder whose packet a seek took away: it comes with the next item.
    std::shared_ptr<Decoder> carried;
  };
  struct Reading;

  void ReadLoop(std::stop_token stop);
  bool OpenMedia(const std::string& url);
  /// Queues the packet, read in `generation`, for its stream's presenter if that stream plays.
  void Route(Reading& reading, MediaPacket packet, uint64_t generation);
  /// When reading gives no packet: false when nothing could be played or the data failed, which
  /// has been reported.
  bool EndReading(const Reading& reading, Result result);
  void ReportOpen();
  void DoSeek(std::unique_lock<std::mutex>& lock);
  /// Pictures that have run dry hold the clock while reading goes on.
  void UpdateHoldLocked();
  Queue& QueueOf(StreamKind kind) { return kind == StreamKind::Video ? video_ : audio_; }

  Events& events_;
  Clock& clock_;
  Host read_host_;   ///< Of the stream and the format: its stop is replaced after each seek.
  Host codec_host_;  ///< Of the codecs.
  std::stop_source read_stop_;
  std::stop_source codec_stop_;
  std::unique_ptr<Demuxer> demuxer_;
  const size_t buffer_limit_;

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  Queue video_, audio_;
  size_t buffered_bytes_ = 0;
  bool media_open_ = false;  ///< A seek before it waits for it.
  bool opened_ = false;
  bool read_ended_ = false;
  bool pictures_waiting_ = false;
  bool holding_ = false;
  uint64_t generation_ = 0;
  std::optional<Fraction> pending_seek_;
  Ticks known_duration_ = kNoTime;
  Ticks duration_ = kNoTime;

  std::jthread reader_;
};

}  // namespace engine
