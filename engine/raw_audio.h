// The base of the formats that are one bare stream of sound, cut into packets anywhere.
#pragma once

#include "engine/format.h"

namespace engine {

/// Its slots are filled. A class that derives from it sets `tag` and `recognise` when it is
/// created.
struct CRawAudio : CFormatBase {
  AudioTag tag = AudioTag::Unknown;

  int64_t data_end = kHuge;  ///< Before an ID3v1 tag.
  Ticks next_time = 0;       ///< Only the first packet after a seek has a time.
};

/// Passes over ID3v2 tags, sets `data_start`, where it leaves the reader, and makes the one stream.
/// For MPEG audio the first frame gives the stream's rate, channels and byte rate. Unless a derived
/// class sets `duration`, the engine estimates it from the byte rate.
Result RawAudioInit(CRawAudio& audio);

/// Goes to the request's position, or else to where the byte rate puts its time.
Result RawAudioSeek(CRawAudio& audio, const SeekRequest& request);

}  // namespace engine
