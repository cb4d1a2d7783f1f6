// The video decoders over libavcodec. One codec class holds all the code; a class for each kind of
// compression derives from it and differs only in the decoder that it opens, its name and the
// FourCCs that it takes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/codec.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace plugins::ffmpeg {

using namespace engine::literals;

constexpr engine::FourCC kVideoCodecClass = "FFMV"_cc;

struct CodecRow {
  engine::FourCC node_class;
  AVCodecID decoder;
  std::string_view name;
  std::string_view content_types;
};

inline constexpr std::array<CodecRow, 4> kCodecTable = {{
    {"F263"_cc, AV_CODEC_ID_H263, "FFmpeg h.263",
     "vcodec/h263,vcodec/u263,vcodec/x263,vcodec/s263"},
    {"FAVC"_cc, AV_CODEC_ID_H264, "FFmpeg AVC",
     "vcodec/favc,vcodec/avc1,vcodec/h264,vcodec/x264,vcodec/vssh"},
    {"FLV1"_cc, AV_CODEC_ID_FLV1, "FFmpeg FLV1", "vcodec/flv1"},
    {"FMP4"_cc, AV_CODEC_ID_MPEG4, "FFmpeg MPEG4",
     "vcodec/divx,vcodec/dx50,vcodec/xvid,vcodec/mrs2,vcodec/3iv2,vcodec/mp4s,vcodec/pm4v,"
     "vcodec/blz0,vcodec/ump4,vcodec/m4s2,vcodec/mp4v,vcodec/fmp4"},
}};

template <class Type, auto Free>
struct AvDeleter {
  void operator()(Type* object) const { Free(&object); }
};

using ContextPtr = std::unique_ptr<AVCodecContext, AvDeleter<AVCodecContext, avcodec_free_context>>;
using FramePtr = std::unique_ptr<AVFrame, AvDeleter<AVFrame, av_frame_free>>;
using PacketPtr = std::unique_ptr<AVPacket, AvDeleter<AVPacket, av_packet_free>>;

struct ParserDeleter {
  void operator()(AVCodecParserContext* parser) const { av_parser_close(parser); }
};
using ParserPtr = std::unique_ptr<AVCodecParserContext, ParserDeleter>;

struct PacketTimes {
  engine::Ticks decode = engine::kNoTime;
  engine::Ticks presentation = engine::kNoTime;
};

/// What the output format was last built from, so that a change in the stream rebuilds it.
struct PictureShape {
  int pixel_format = AV_PIX_FMT_NONE;
  AVRational aspect{0, 1};
  int width = 0;
  int height = 0;
  bool full_range = false;

  bool operator==(const PictureShape& other) const {
    return pixel_format == other.pixel_format && av_cmp_q(aspect, other.aspect) == 0 &&
           width == other.width && height == other.height && full_range == other.full_range;
  }
};

struct CFFmpegVideoCodec : engine::CCodecBase {
  ContextPtr context;  ///< None while no decoder is open.
  FramePtr picture;    ///< The last one let out; the output points into it.
  FramePtr incoming;   ///< The one that the decoder gives next.
  PacketPtr packet;    ///< The next one for the decoder, when it holds data.
  /// Cuts the input into whole pictures, for input whose packets need not be.
  ParserPtr parser;
  std::vector<uint8_t> unparsed;  ///< Followed by the padding that the parser may read.
  size_t parsed = 0;
  PacketTimes unparsed_time;                      ///< Of the packet last kept for the parser.
  engine::Ticks parsed_decode = engine::kNoTime;  ///< Of the last picture cut out by the parser.

  PictureShape shape;
  /// Pictures go out only from a key picture on: after opening, a jump or a heavy drop.
  bool withhold = true;
  /// Input that is not a key frame is refused until a key frame comes.
  bool wait_for_key = true;
  /// A withheld picture counts as dropped; it does only after a heavy drop.
  bool report_drops = false;
  bool drain_sent = false;
  AVCodecID decoder = AV_CODEC_ID_NONE;
};

void FFmpegCreate(CFFmpegVideoCodec& codec);
engine::Result FFmpegUpdateInput(CFFmpegVideoCodec& codec);
engine::Result FFmpegProcess(CFFmpegVideoCodec& codec, const engine::CodecPacket* packet,
                             engine::FlowState flow);
void FFmpegFlush(CFFmpegVideoCodec& codec);
engine::Result FFmpegResend(CFFmpegVideoCodec& codec);

/// Registers the codec class and the four classes of the table.
void FFmpegRegister();

}  // namespace plugins::ffmpeg
