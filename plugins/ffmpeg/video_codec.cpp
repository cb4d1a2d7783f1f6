#include "plugins/ffmpeg/video_codec.h"

#include <algorithm>
#include <cstring>

#include "plugins/ffmpeg/avc_layout.h"

namespace plugins::ffmpeg {
namespace {

using engine::CodecPacket;
using engine::DropLevel;
using engine::FlowState;
using engine::PacketFormat;
using engine::PacketType;
using engine::PixelFormat;
using engine::Result;
using engine::Ticks;

const CodecRow* FindRow(engine::FourCC node_class) {
  const auto row = std::ranges::find(kCodecTable, node_class, &CodecRow::node_class);
  return row == kCodecTable.end() ? nullptr : &*row;
}

void Close(CFFmpegVideoCodec& codec) {
  codec.parser.reset();
  codec.packet.reset();
  codec.incoming.reset();
  codec.picture.reset();
  codec.context.reset();
  codec.unparsed.clear();
  codec.unparsed.shrink_to_fit();
  codec.parsed = 0;
  codec.unparsed_time = {};
  codec.parsed_decode = engine::kNoTime;
  codec.drain_sent = false;
}

void DiscardInput(CFFmpegVideoCodec& codec) {
  if (codec.packet) av_packet_unref(codec.packet.get());
  codec.unparsed.clear();
  codec.parsed = 0;
  codec.unparsed_time = {};
  codec.parsed_decode = engine::kNoTime;
  if (codec.parser) codec.parser.reset(av_parser_init(codec.decoder));
}

PictureShape ShapeOf(const AVCodecContext& context) {
  return {.pixel_format = context.pix_fmt,
          .aspect = context.sample_aspect_ratio,
          .width = context.width,
          .height = context.height,
          .full_range = context.color_range == AVCOL_RANGE_JPEG};
}

PictureShape ShapeOf(const AVFrame& picture) {
  return {.pixel_format = picture.format,
          .aspect = picture.sample_aspect_ratio,
          .width = picture.width,
          .height = picture.height,
          .full_range = picture.color_range == AVCOL_RANGE_JPEG};
}

/// Describes pictures of that shape; false for a layout that the engine can't show.
bool SetOutputFormat(CFFmpegVideoCodec& codec, const PictureShape& shape) {
  PacketFormat& output = codec.output_format;
  output = {};
  output.type = PacketType::Video;
  engine::VideoFormat& video = output.video;
  video.full_range = shape.full_range;
  // Before the first picture a decoder may not know its layout yet.
  switch (shape.pixel_format < 0 ? AV_PIX_FMT_YUV420P : shape.pixel_format) {
    case AV_PIX_FMT_YUVJ420P: video.full_range = true; [[fallthrough]];
    case AV_PIX_FMT_YUV420P: video.pixels = PixelFormat::Yuv420; break;
    case AV_PIX_FMT_YUV410P: video.pixels = PixelFormat::Yuv410; break;
    case AV_PIX_FMT_RGB24: video.pixels = PixelFormat::Rgb24, video.bit_count = 24; break;
    case AV_PIX_FMT_RGB32: video.pixels = PixelFormat::Rgb32, video.bit_count = 32; break;
    case AV_PIX_FMT_RGB555: video.pixels = PixelFormat::Rgb555, video.bit_count = 16; break;
    case AV_PIX_FMT_PAL8:
      video.pixels = PixelFormat::Palette8, video.bit_count = 8;
      video.palette = codec.input_format.video.palette;
      break;
    default: return false;
  }
  codec.shape = shape;

  video.aspect = codec.input_format.video.aspect;
  if (video.aspect == 0 && shape.aspect.num > 0 && shape.aspect.den > 0) {
    video.aspect = static_cast<int>(engine::MulDiv64(shape.aspect.num, 0x10000, shape.aspect.den));
  }
  video.width = codec.input_format.video.width = shape.width;
  video.height = codec.input_format.video.height = shape.height;

  const AVCodecContext& context = *codec.context;
  constexpr int64_t kMaxBitRate = 100'000'000;
  if (context.bit_rate > 0 && context.bit_rate < kMaxBitRate) {
    codec.input_format.byte_rate = context.bit_rate / 8;
  }
  if (context.framerate.num > 0 && context.framerate.den > 0) {
    codec.input_format.packet_rate = {context.framerate.num, context.framerate.den};
  }
  return true;
}

void SetDropControls(CFFmpegVideoCodec& codec, DropLevel level) {
  AVCodecContext& context = *codec.context;
  const bool heavy = level >= DropLevel::Heavy;
  // H.264 keeps its references intact by skipping only the loop filter; the others skip the
  // pictures that nothing refers to, and when far behind all but the key pictures.
  if (codec.decoder == AV_CODEC_ID_H264) {
    context.skip_loop_filter = heavy                       ? AVDISCARD_ALL
                               : level == DropLevel::Light ? AVDISCARD_NONKEY
                                                           : AVDISCARD_DEFAULT;
  } else {
    context.skip_frame = heavy                       ? AVDISCARD_NONKEY
                         : level == DropLevel::Light ? AVDISCARD_NONREF
                                                     : AVDISCARD_DEFAULT;
  }
  if (heavy) codec.withhold = codec.wait_for_key = codec.report_drops = true;
}

// libavcodec says "no time" with a value of its own.
int64_t AvTime(Ticks time) { return time >= 0 ? time : AV_NOPTS_VALUE; }
Ticks EngineTime(int64_t time) { return time != AV_NOPTS_VALUE ? time : engine::kNoTime; }

bool LoadPacket(AVPacket& packet, engine::Bytes data, PacketTimes times) {
  av_packet_unref(&packet);
  if (av_new_packet(&packet, static_cast<int>(data.size())) < 0) return false;
  std::ranges::copy(data, packet.data);
  packet.dts = AvTime(times.decode);
  packet.pts = AvTime(times.presentation);
  return true;
}

/// The decoder gives each picture the presentation time of the packet that held it, through the
/// reordering. Without one, the decode time of the packet that completed the picture serves: in
/// containers that give only decode times, these are late by the reordering that the decoder's
/// delay equals.
Ticks PictureTime(const AVFrame& picture) {
  return EngineTime(picture.pts != AV_NOPTS_VALUE ? picture.pts : picture.pkt_dts);
}

void KeepForParser(CFFmpegVideoCodec& codec, const CodecPacket& packet) {
  auto& bytes = codec.unparsed;
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(codec.parsed));
  codec.parsed = 0;
  bytes.resize(bytes.size() - std::min<size_t>(bytes.size(), AV_INPUT_BUFFER_PADDING_SIZE));
  bytes.insert(bytes.end(), packet.data.begin(), packet.data.end());
  bytes.resize(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE);
  codec.unparsed_time = {packet.time, packet.presentation};
}

/// Where the parser's input starts. A position of -1 would keep the parser from giving the first
/// picture the time of the packet that began it.
constexpr int64_t kParserStart = 0;

/// Cuts the next picture out of the parser's input into `codec.packet`; at the end also what the
/// parser still holds. False when it needs more input.
bool ParseNext(CFFmpegVideoCodec& codec, bool draining) {
  const size_t size =
      codec.unparsed.size() - std::min<size_t>(codec.unparsed.size(), AV_INPUT_BUFFER_PADDING_SIZE);
  while (codec.parsed < size || draining) {
    uint8_t* picture = nullptr;
    int picture_size = 0;
    const PacketTimes times = std::exchange(codec.unparsed_time, {});
    const int used = av_parser_parse2(
        codec.parser.get(), codec.context.get(), &picture, &picture_size,
        codec.unparsed.data() + codec.parsed, static_cast<int>(size - codec.parsed),
        AvTime(times.presentation), AvTime(times.decode), kParserStart);
    if (picture_size > 0) {
      codec.parsed += static_cast<size_t>(std::max(used, 0));
      const AVCodecParserContext& parser = *codec.parser;
      PacketTimes picture_times{EngineTime(parser.dts), EngineTime(parser.pts)};
      // A packet's stamp is of the first picture that begins in it: one that begins after it is
      // decoded a picture's time after the one before, as a key picture found by a seek often is.
      // The rate is known once the parser has read the stream's headers.
      const AVRational rate = codec.context->framerate;
      if (picture_times.decode < 0 && picture_times.presentation < 0 && codec.parsed_decode >= 0 &&
          rate.num > 0 && rate.den > 0) {
        picture_times.decode =
            codec.parsed_decode + engine::MulDiv64(engine::kTicksPerSecond, rate.den, rate.num);
      }
      const Ticks decode =
          picture_times.decode >= 0 ? picture_times.decode : picture_times.presentation;
      if (decode >= 0) codec.parsed_decode = decode;
      return LoadPacket(*codec.packet, {picture, static_cast<size_t>(picture_size)}, picture_times);
    }
    // A parser that takes nothing and gives nothing would take nothing the next time either.
    codec.parsed = used > 0 ? codec.parsed + static_cast<size_t>(used) : size;
    if (codec.parsed >= size) return false;
  }
  return false;
}

bool HavePacket(CFFmpegVideoCodec& codec, bool draining) {
  if (codec.packet->size > 0) return true;
  return codec.parser && ParseNext(codec, draining);
}

/// A picture withheld, or a packet refused: told of only after a heavy drop.
Result Lose(CFFmpegVideoCodec& codec) {
  if (codec.report_drops) ++codec.lost;
  return Result::Dropped;
}

/// Ok with the picture in the output, else Dropped.
Result TakePicture(CFFmpegVideoCodec& codec) {
  AVFrame& incoming = *codec.incoming;
  if (codec.withhold) {
    if (!incoming.key_frame) {
      av_frame_unref(&incoming);
      return Lose(codec);
    }
    codec.withhold = false;
  }
  AVFrame& picture = *codec.picture;
  av_frame_unref(&picture);
  av_frame_move_ref(&picture, &incoming);
  const PictureShape shape = ShapeOf(picture);
  if (!(shape == codec.shape) && !SetOutputFormat(codec, shape)) {
    av_frame_unref(&picture);
    return Result::BadData;
  }
  for (size_t plane = 0; plane < codec.output.planes.size(); ++plane) {
    codec.output.planes[plane] = picture.data[plane];
    codec.output.pitches[plane] = picture.linesize[plane];
  }
  codec.output.time = PictureTime(picture);
  return Result::Ok;
}

Result Decode(CFFmpegVideoCodec& codec, bool draining) {
  AVCodecContext* context = codec.context.get();
  for (;;) {
    const int received = avcodec_receive_frame(context, codec.incoming.get());
    if (received == 0) return TakePicture(codec);
    if (received == AVERROR_EOF) return Result::NeedMoreInput;
    if (received != AVERROR(EAGAIN)) {
      DiscardInput(codec);
      return Result::BadData;
    }

    if (HavePacket(codec, draining)) {
      const int sent = avcodec_send_packet(context, codec.packet.get());
      av_packet_unref(codec.packet.get());
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        DiscardInput(codec);
        return Result::BadData;
      }
    } else if (draining && !codec.drain_sent) {
      codec.drain_sent = true;
      if (avcodec_send_packet(context, nullptr) < 0) return Result::NeedMoreInput;
    } else {
      return Result::NeedMoreInput;
    }
  }
}

}  // namespace

void FFmpegCreate(CFFmpegVideoCodec& codec) {
  codec.update_input = FFmpegUpdateInput;
  codec.process = FFmpegProcess;
  codec.flush = FFmpegFlush;
  codec.resend = FFmpegResend;
}

Result FFmpegUpdateInput(CFFmpegVideoCodec& codec) {
  Close(codec);
  const PacketFormat& input = codec.input_format;
  if (input.type != PacketType::Video) return Result::Ok;

  const CodecRow* row = FindRow(codec.node_class);
  const AVCodec* decoder = row ? avcodec_find_decoder(row->decoder) : nullptr;
  if (!decoder) return Result::BadData;
  // The decoder would open and give pictures that can't be shown: sound over black, or nothing.
  if (row->decoder == AV_CODEC_ID_H264 && !AvcLayoutShowable(input.extra)) {
    return Result::NotSupported;
  }

  codec.context.reset(avcodec_alloc_context3(decoder));
  codec.picture.reset(av_frame_alloc());
  codec.incoming.reset(av_frame_alloc());
  codec.packet.reset(av_packet_alloc());
  if (!codec.context || !codec.picture || !codec.incoming || !codec.packet) {
    Close(codec);
    return Result::NoMemory;
  }
  AVCodecContext& context = *codec.context;
  if (!input.extra.empty()) {
    const size_t size = input.extra.size();
    context.extradata = static_cast<uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!context.extradata) {
      Close(codec);
      return Result::NoMemory;
    }
    std::ranges::copy(input.extra, context.extradata);
    context.extradata_size = static_cast<int>(size);
  }
  context.width = input.video.width;
  context.height = input.video.height;
  context.bits_per_coded_sample = input.video.bit_count;
  // Some decoders tell the producing encoder by the tag, to work around its mistakes.
  context.codec_tag = static_cast<unsigned>(input.video.fourcc);
  // Frame threads would delay pictures and take them away from the packets that completed them.
  context.thread_count = 1;

  codec.decoder = row->decoder;
  if (avcodec_open2(&context, decoder, nullptr) < 0) {
    Close(codec);
    return Result::BadData;
  }
  if (input.video.fragmented) codec.parser.reset(av_parser_init(row->decoder));
  if (!SetOutputFormat(codec, ShapeOf(context))) {
    Close(codec);
    return Result::BadData;
  }
  codec.withhold = codec.wait_for_key = true;
  codec.report_drops = false;
  return Result::Ok;
}

Result FFmpegProcess(CFFmpegVideoCodec& codec, const CodecPacket* packet, FlowState flow) {
  if (!codec.context) return Result::NeedMoreInput;
  if (packet) {
    SetDropControls(codec, flow.drop_level);
    if (packet->key) {
      codec.wait_for_key = false;
    } else if (codec.wait_for_key) {
      // H.264 resumes cleanly at its next key frame; the others must forget the references.
      if (codec.decoder != AV_CODEC_ID_H264) avcodec_flush_buffers(codec.context.get());
      return Lose(codec);
    }
    if (codec.parser) {
      KeepForParser(codec, *packet);
    } else if (!LoadPacket(*codec.packet, packet->data, {packet->time, packet->presentation})) {
      return Result::NoMemory;
    } else if (packet->decode_only) {
      // The decoder leaves the picture out; a key picture among those ends the withholding as
      // one given out would.
      codec.packet->flags |= AV_PKT_FLAG_DISCARD;
      if (packet->key) codec.withhold = false;
    }
  }
  return Decode(codec, flow.draining);
}

void FFmpegFlush(CFFmpegVideoCodec& codec) {
  codec.withhold = codec.wait_for_key = true;
  codec.report_drops = false;
  if (!codec.context) return;
  // Today's decoders forget every picture that they held back, so none from before the jump can
  // follow it and no more than one picture needs withholding. H.264 too: unflushed, it gives the
  // pictures that it held back for reordering after the jump, and once drained at the end of the
  // stream it takes no more input.
  avcodec_flush_buffers(codec.context.get());
  av_frame_unref(codec.picture.get());
  DiscardInput(codec);
  codec.drain_sent = false;
}

Result FFmpegResend(CFFmpegVideoCodec& codec) {
  if (codec.withhold || !codec.picture || !codec.picture->data[0]) return Result::NeedMoreInput;
  for (size_t plane = 0; plane < codec.output.planes.size(); ++plane) {
    codec.output.planes[plane] = codec.picture->data[plane];
    codec.output.pitches[plane] = codec.picture->linesize[plane];
  }
  codec.output.time = engine::kNoTime;
  return Result::Ok;
}

void FFmpegRegister() {
  // The decoders' complaints about damaged input are for no one to read: damage comes back as
  // BadData, and a picture with its damage concealed is the best that there is.
  av_log_set_level(AV_LOG_FATAL);
  engine::NodeRegisterClass({.node_class = kVideoCodecClass,
                             .parent = engine::kCodecClass,
                             .priority = 1000,
                             .instance = engine::NewInstance<CFFmpegVideoCodec>,
                             .create = FFmpegCreate});
  for (const CodecRow& row : kCodecTable) {
    engine::StringAdd(row.node_class, engine::ClassText::Name, row.name);
    engine::StringAdd(row.node_class, engine::ClassText::ContentTypes, row.content_types);
    engine::NodeRegisterClass(
        {.node_class = row.node_class, .parent = kVideoCodecClass, .priority = 990});
  }
}

}  // namespace plugins::ffmpeg
