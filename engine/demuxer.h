// Opens an address, chooses the reader for its content and delivers the packets of its streams.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/format.h"

namespace engine {

class Demuxer {
 public:
  explicit Demuxer(const Host& host) : host_(host) {}
  Demuxer(const Demuxer&) = delete;
  Demuxer& operator=(const Demuxer&) = delete;
  ~Demuxer();

  /// Errors are shown through the host, unless it has asked to stop.
  Result Open(std::string_view url);

  CFormatBase& format() const { return *format_; }

  /// The next packet that has a stream and some bytes, with the format's time offset added; else
  /// EndOfData, or Failed once the host asks to stop. Data that ends early is no end: NotSupported
  /// where the input can't go where a seek put a reader, Failed where it failed; both are shown.
  Result Read(MediaPacket& packet);

  /// To that part of the duration: by position where the format seeks so, else by time.
  Result Seek(Fraction fraction);
  /// To a time; for a format that seeks by position, the position that the duration puts it at.
  Result SeekTime(Ticks time);
  /// As the request says: also to the key picture after a time, or to a file position.
  Result Seek(const SeekRequest& request);

  /// The container's, else an estimate from the size and what has been read; kNoTime while unknown.
  Ticks Duration() const;
  /// Bytes read of the input so far, and its length where that is known.
  int64_t BytesRead() const;
  int64_t Length() const;

 private:
  FormatReader& NextReader();
  /// What the readers' ends say once all have ended.
  Result Ended();
  /// Shows why the data failed: the address, where a network stream failed.
  void ShowFailure(Result result, const FormatReader& reader) const;
  Result ReadFromFormat(MediaPacket& packet);
  /// Reads a little for a duration estimate, keeping what it reads for delivery.
  void ReadAheadForDuration();
  /// For a file of this machine whose format gives no duration: the time of its last packets, read
  /// by a second node of the format.
  void MeasureDurationAtTail();

  const Host& host_;
  std::string url_;
  std::unique_ptr<CFormatBase> format_;

  struct Progress {
    bool ended = false;
    FormatReader::Failure failure = FormatReader::Failure::None;
    Ticks last_time = kNoTime;
    int64_t last_position = -1;
    int idle_calls = 0;
  };
  std::vector<Progress> progress_;
  std::deque<MediaPacket> read_ahead_;
  bool error_shown_ = false;
  size_t turn_ = 0;
  /// The latest time read, and the position that it was read at, for estimating the duration.
  Ticks measured_duration_ = kNoTime;
  Ticks latest_time_ = kNoTime;
  int64_t latest_position_ = 0;
};

}  // namespace engine
