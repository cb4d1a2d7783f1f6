/*
 * Checks the FFmpeg video codec node against the ffmpeg program: a clip is made, its packets go
 * through the node, and the pictures must equal, byte for byte, those that the program decodes
 * from the same file. Decoding holds the node and keeps the calling order, in which a packet is
 * followed by calls without one for as long as they give or drop pictures. It copies each picture
 * before the next call and adds up the losses that the node reports. Further tests cover starting
 * mid-stream, drops, jumps, resending, new sizes, refused layouts and registering the plugin from
 * its library.
 */
#include "plugins/ffmpeg/video_codec.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "engine/plugin.h"
#include "tests/plugins/clips.h"

namespace plugins::ffmpeg {
namespace {

using engine::CodecPacket;
using engine::DropLevel;
using engine::FlowState;
using engine::Result;
using testing_support::ClipFolder;
using testing_support::ClipPacket;

/// A picture as the engine would show it: the visible rows of its three planes.
struct Picture {
  // The planes lie one after another without padding between rows, just as in a raw yuv420p file,
  // so the two can be compared directly.
  std::vector<uint8_t> yuv;
  engine::Ticks time;
  int width;
  int height;
};

// Copies the picture out of the node, because the next call may put another in the same output.
// Rows are found by each plane's pitch, which may be wider than the visible row.
Picture Capture(const CFFmpegVideoCodec& codec) {
  const engine::VideoFormat& video = codec.output_format.video;
  Picture picture{{}, codec.output.time, video.width, video.height};
  for (size_t plane = 0; plane < 3; ++plane) {
    // The two colour planes have half the width and height, rounded up: a width of 65 gives (65 +
    // 1) >> 1 = 33.
    const int shift = plane == 0 ? 0 : 1;
    const int width = (video.width + shift) >> shift;
    const int height = (video.height + shift) >> shift;
    for (int row = 0; row < height; ++row) {
      const uint8_t* start = codec.output.planes[plane] + row * codec.output.pitches[plane];
      picture.yuv.insert(picture.yuv.end(), start, start + width);
    }
  }
  return picture;
}

/// Drives a codec node as the engine does: a packet, then calls without one while they give
/// pictures; at the end it drains the node.
class Decoding {
 public:
  Decoding(engine::FourCC node_class, const engine::PacketFormat& input) {
    // The order counts: the class is set before the node is created and the input format before
    // update_input, whose answer is kept for opened().
    codec_.node_class = node_class;
    FFmpegCreate(codec_);
    codec_.input_format = input;
    opened_ = codec_.update_input(codec_);
  }

  Result opened() const { return opened_; }
  /// The last answer, which asks for input or tells of bad data.
  Result last() const { return last_; }
  CFFmpegVideoCodec& codec() { return codec_; }
  const std::vector<Picture>& pictures() const { return pictures_; }
  /// The pictures that the codec told of as lost.
  int dropped() const { return dropped_; }

  /// Gives the first answer.
  Result Feed(const ClipPacket& packet, DropLevel level = DropLevel::None) {
    const CodecPacket input{packet.data, packet.time, packet.key, packet.presentation};
    return Pull(&input, {.drop_level = level});
  }
  void Feed(const std::vector<ClipPacket>& packets, size_t first = 0) {
    // The single answers are passed over here. What matters of them stays in last(), dropped() and
    // pictures().
    for (size_t index = first; index < packets.size(); ++index) std::ignore = Feed(packets[index]);
  }
  // Without a packet and with the draining flag, the node gives out the pictures it held back for
  // reordering.
  void Drain() { std::ignore = Pull(nullptr, {.draining = true}); }

 private:
  Result Pull(const CodecPacket* packet, FlowState flow) {
    // Only this first call carries the packet. Ok brings a picture and Dropped loses one, and
    // after either there may be more, so the loop goes on. Another answer ends it and stays in
    // last_.
    const Result first = last_ = codec_.process(codec_, packet, flow);
    // Takes the count and sets it back to 0, so that no loss is added twice.
    dropped_ += std::exchange(codec_.lost, 0);
    while (last_ == Result::Ok || last_ == Result::Dropped) {
      if (last_ == Result::Ok) pictures_.push_back(Capture(codec_));
      last_ = codec_.process(codec_, nullptr, flow);
      dropped_ += std::exchange(codec_.lost, 0);
    }
    return first;
  }

  CFFmpegVideoCodec codec_;
  Result opened_;
  Result last_ = Result::NeedMoreInput;
  std::vector<Picture> pictures_;
  int dropped_ = 0;
};

engine::PacketFormat VideoInput(std::vector<uint8_t> extra = {}, bool fragmented = false) {
  engine::PacketFormat format;
  format.type = engine::PacketType::Video;
  format.extra = std::move(extra);
  format.video.fragmented = fragmented;
  return format;
}

class VideoCodecTest : public testing::Test {
 protected:
  std::filesystem::path Clip(std::string_view name, std::string_view encoding,
                             std::string_view size = "64x48", int frames = 30) const {
    return clips_.Make(name, "-f lavfi -i testsrc2=size=" + std::string(size) +
                                 ":rate=25 -frames:v " + std::to_string(frames) + " " +
                                 std::string(encoding));
  }

  /// The pictures as the ffmpeg program decodes the clip.
  std::vector<std::vector<uint8_t>> Reference(const std::filesystem::path& clip, int width,
                                              int height) const {
    // Passthrough writes each decoded picture once, where evening out the rate could repeat or
    // leave out some and shift every later comparison.
    const auto raw =
        clips_.Make(clip.filename().string() + ".yuv", "-i '" + clip.string() +
                                                           "' -fps_mode passthrough -f rawvideo "
                                                           "-pix_fmt yuv420p");
    const auto bytes = testing_support::ReadAll(raw);
    // One full plane and two quarter planes make 3/2 bytes a pixel, so 64 by 48 takes 4608 bytes.
    // The sides must be even for this to agree with Capture, which rounds up.
    const auto size = static_cast<size_t>(width * height * 3 / 2);
    std::vector<std::vector<uint8_t>> pictures;
    for (size_t at = 0; at + size <= bytes.size(); at += size) {
      pictures.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(at),
                            bytes.begin() + static_cast<ptrdiff_t>(at + size));
    }
    return pictures;
  }

  // Here first is the index of the reference picture that the decoded ones start from: with 30 in
  // the reference and first at 10, exactly 20 are expected.
  static void ExpectPictures(const std::vector<Picture>& pictures,
                             const std::vector<std::vector<uint8_t>>& reference, size_t first = 0) {
    ASSERT_EQ(pictures.size(), reference.size() - first);
    for (size_t index = 0; index < pictures.size(); ++index) {
      // Compared with == inside EXPECT_TRUE, so a failure names the picture instead of printing
      // thousands of bytes.
      EXPECT_TRUE(pictures[index].yuv == reference[first + index]) << "picture " << index;
    }
  }

  ClipFolder clips_;
};

// One clip and how to feed it. The default of fragmented reads pieces, so it has to be declared
// after it.
struct WholeClip {
  std::string_view name;
  engine::FourCC node_class;
  std::string_view encoding;
  /// Fed in pieces of this many bytes, without times, when it is not an FLV file.
  size_t pieces;
  /// Whether the packets go through the parser, as they must when they need not be whole.
  bool fragmented = pieces > 0;
};

class WholeClipTest : public VideoCodecTest, public testing::WithParamInterface<WholeClip> {};

TEST_P(WholeClipTest, DecodesEveryPictureAsTheReferenceDoes) {
  const WholeClip& clip = GetParam();
  // H.263 knows only a few standard picture sizes. 176x144 is one of them, 64x48 is not.
  const auto size = clip.node_class == "F263"_cc ? "176x144" : "64x48";
  const auto path = Clip(clip.name, clip.encoding, size);
  const auto reference = Reference(path, size == std::string_view("64x48") ? 64 : 176,
                                   size == std::string_view("64x48") ? 48 : 144);

  std::vector<ClipPacket> packets;
  std::vector<uint8_t> extra;
  // An FLV file gives whole packets with their times and configuration. A raw stream is cut at
  // fixed lengths, so a picture may begin in one piece and end in another, and the parser has to
  // find the borders.
  if (clip.pieces == 0) {
    auto video = testing_support::ReadFlvVideo(path);
    packets = std::move(video.packets);
    extra = std::move(video.extra);
  } else {
    packets = testing_support::Pieces(testing_support::ReadAll(path), clip.pieces);
  }
  Decoding decoding(clip.node_class, VideoInput(extra, clip.fragmented));
  ASSERT_EQ(decoding.opened(), Result::Ok);
  decoding.Feed(packets);
  decoding.Drain();
  // The drain must end for want of input, not on bad data.
  EXPECT_EQ(decoding.last(), Result::NeedMoreInput);

  ExpectPictures(decoding.pictures(), reference);
  EXPECT_EQ(decoding.codec().output_format.video.pixels, engine::PixelFormat::Yuv420);
  if (clip.pieces == 0) {
    // The pictures' times never step back, whether they are the presentation times that H.264
    // packets carry or the decode times of FLV1. Pictures that the decoder held back to the end
    // may have none.
    std::vector<engine::Ticks> times;
    for (const Picture& picture : decoding.pictures()) {
      if (picture.time != engine::kNoTime) times.push_back(picture.time);
    }
    EXPECT_TRUE(std::ranges::is_sorted(times));
    // At most two pictures may lack a time, so of 30 at least 28 must have one.
    EXPECT_GE(times.size(), decoding.pictures().size() - 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clips, WholeClipTest,
    testing::Values(WholeClip{"flv1.flv", "FLV1"_cc, "-c:v flv -g 10", 0},
                    WholeClip{"h264.flv", "FAVC"_cc,
                              "-c:v libx264 -bf 2 -g 12 -sc_threshold 0 -pix_fmt yuv420p", 0},
                    WholeClip{"h264-parsed.flv", "FAVC"_cc,
                              "-c:v libx264 -bf 2 -g 12 -sc_threshold 0 -pix_fmt yuv420p", 0, true},
                    WholeClip{"mpeg4.m4v", "FMP4"_cc, "-c:v mpeg4 -bf 2 -g 12 -f m4v", 1000},
                    WholeClip{"h263.h263", "F263"_cc, "-c:v h263 -g 12 -f h263", 700}),
    [](const auto& clip) {
      // Names within a suite must be unique and FAVC is listed twice, so the parsed one gets a
      // suffix. FMP4 and F263 get it too, as they are fed in pieces.
      return engine::ToString(clip.param.node_class) + (clip.param.fragmented ? "_parsed" : "");
    });

TEST_F(VideoCodecTest, PicturesCodedOutOfOrderAreSeenAtTheirOwnPresentationTimes) {
  const auto path =
      Clip("h264.flv", "-c:v libx264 -bf 3 -g 12 -sc_threshold 0 -pix_fmt yuv420p", "64x48", 24);
  auto video = testing_support::ReadFlvVideo(path);
  // As a movie gives them, whose first picture is seen at once rather than after the reordering.
  const engine::Ticks first = video.packets.front().presentation;
  std::vector<engine::Ticks> expected;
  for (ClipPacket& packet : video.packets) {
    // Puts the first picture at 0 and leaves the decode times alone, so a picture may now be due
    // before its own decode time. The node must hand on the presentation times all the same.
    packet.presentation -= first;
    expected.push_back(packet.presentation);
  }
  ASSERT_FALSE(std::ranges::is_sorted(expected)) << "the clip has pictures out of order";
  // Pictures leave the decoder in the order they are seen, so the sorted times are what must come
  // out, each once.
  std::ranges::sort(expected);

  Decoding decoding("FAVC"_cc, VideoInput(video.extra));
  decoding.Feed(video.packets);
  decoding.Drain();
  std::vector<engine::Ticks> times;
  for (const Picture& picture : decoding.pictures()) times.push_back(picture.time);
  EXPECT_EQ(times, expected);
}

TEST_F(VideoCodecTest, OpenedMidStreamWaitsQuietlyForAKeyFrame) {
  // A key frame every 10 pictures makes packets 0, 10 and 20 independent. Starting at packet 3
  // leaves seven that build on pictures the decoder never had.
  const auto path = Clip("flv1.flv", "-c:v flv -g 10");
  const auto reference = Reference(path, 64, 48);
  const auto video = testing_support::ReadFlvVideo(path);

  Decoding decoding("FLV1"_cc, VideoInput());
  // Each packet before the key frame is consumed, and its picture lost without a word.
  for (size_t index = 3; index < 10; ++index) {
    EXPECT_EQ(decoding.Feed(video.packets[index]), Result::Dropped) << index;
  }
  decoding.Feed(video.packets, 10);
  decoding.Drain();
  // The answer Dropped alone does not count here: dropped() adds up the node's own count of lost
  // pictures, which must stay 0 while it waits for its first key frame.
  EXPECT_EQ(decoding.dropped(), 0);
  ExpectPictures(decoding.pictures(), reference, 10);
}

TEST_F(VideoCodecTest, AfterAHeavyDropEveryPictureUpToTheNextKeyFrameCountsAsDropped) {
  const auto path = Clip("flv1.flv", "-c:v flv -g 10");
  const auto reference = Reference(path, 64, 48);
  const auto video = testing_support::ReadFlvVideo(path);

  Decoding decoding("FLV1"_cc, VideoInput());
  EXPECT_EQ(decoding.Feed(video.packets[0]), Result::Ok);
  EXPECT_EQ(decoding.Feed(video.packets[1], DropLevel::Heavy), Result::Dropped);
  decoding.Feed(video.packets, 2);
  decoding.Drain();
  // Packet 1 is dropped on demand, and packets 2 to 9 build on it, which makes 9. Of 30 pictures
  // 21 remain: number 0 and then 10 to 29, so the second one decoded is number 10 of the
  // reference.
  EXPECT_EQ(decoding.dropped(), 9);
  ASSERT_EQ(decoding.pictures().size(), 21u);
  EXPECT_TRUE(decoding.pictures()[1].yuv == reference[10]);
}

TEST_F(VideoCodecTest, AfterAJumpThePicturesAreThoseFromTheKeyFrame) {
  const auto path =
      Clip("h264.flv", "-c:v libx264 -bf 2 -g 12 -sc_threshold 0 -pix_fmt yuv420p", "64x48", 36);
  const auto reference = Reference(path, 64, 48);
  const auto video = testing_support::ReadFlvVideo(path);

  Decoding decoding("FAVC"_cc, VideoInput(video.extra));
  // Key frames lie at 0, 12 and 24, as scene cuts are turned off. The jumps go forward, back to
  // the start and then to the last one.
  for (const size_t key : {12, 0, 24}) {
    SCOPED_TRACE(key);
    // Leaves the decoder with pictures from another place, perhaps still held back. Whatever flush
    // did not clear would turn up among the pictures after the jump.
    decoding.Feed({video.packets[0], video.packets[1]});
    decoding.codec().flush(decoding.codec());
    // The flush must forget the last picture too, so resend has nothing to show and asks for
    // input.
    EXPECT_EQ(decoding.codec().resend(decoding.codec()), Result::NeedMoreInput);

    // The list also holds pictures from before the jump and from earlier rounds, so only those
    // added from here on are compared.
    const size_t before = decoding.pictures().size();
    decoding.Feed(video.packets, key);
    decoding.Drain();
    const std::vector<Picture> after(decoding.pictures().begin() + static_cast<ptrdiff_t>(before),
                                     decoding.pictures().end());
    ExpectPictures(after, reference, key);
    // The drain told the decoder that the stream had ended. Without a flush it would not take the
    // packets of the next round.
    decoding.codec().flush(decoding.codec());
  }
}

TEST_F(VideoCodecTest, ResendGivesTheLastPictureAgain) {
  const auto video = testing_support::ReadFlvVideo(Clip("flv1.flv", "-c:v flv", "64x48", 3));
  Decoding decoding("FLV1"_cc, VideoInput());
  decoding.Feed(video.packets);
  CFFmpegVideoCodec& codec = decoding.codec();
  ASSERT_EQ(codec.resend(codec), Result::Ok);
  EXPECT_TRUE(Capture(codec).yuv == decoding.pictures().back().yuv);
  // The repeated picture comes without a time, so the old time is not given out twice.
  EXPECT_EQ(codec.output.time, engine::kNoTime);
}

TEST_F(VideoCodecTest, APictureOfAnotherSizeComesInANewOutputFormat) {
  const auto small = Clip("small.flv", "-c:v flv", "64x48", 3);
  const auto large = Clip("large.flv", "-c:v flv", "96x64", 3);
  Decoding decoding("FLV1"_cc, VideoInput());
  decoding.Feed(testing_support::ReadFlvVideo(small).packets);
  // The second clip follows without a flush or a new input format. Its first packet is a key frame
  // that brings the new size, so picture 3 is the first large one.
  decoding.Feed(testing_support::ReadFlvVideo(large).packets);
  decoding.Drain();

  const auto& pictures = decoding.pictures();
  ASSERT_EQ(pictures.size(), 6u);
  EXPECT_EQ(pictures[2].width, 64);
  EXPECT_EQ(pictures[3].width, 96);
  EXPECT_EQ(pictures[3].height, 64);
  EXPECT_TRUE(pictures[3].yuv == Reference(large, 96, 64)[0]);
}

TEST_F(VideoCodecTest, AnH264LayoutThatTheEngineCantShowIsRefusedWhenItsInputIsSet) {
  const struct {
    const char* pixels;
    Result opened;
  } kLayouts[] = {{"yuv422p", Result::NotSupported},
                  {"yuv444p", Result::NotSupported},
                  {"yuv420p10le", Result::NotSupported},
                  {"yuv420p", Result::Ok}};
  for (const auto& layout : kLayouts) {
    SCOPED_TRACE(layout.pixels);
    const auto path = Clip(std::string("h264-") + layout.pixels + ".flv",
                           std::string("-c:v libx264 -pix_fmt ") + layout.pixels, "64x48", 3);
    const auto video = testing_support::ReadFlvVideo(path);
    // No packet is fed: the configuration in extra already tells the layout, so update_input alone
    // must give the answer.
    Decoding decoding("FAVC"_cc, VideoInput(video.extra));
    EXPECT_EQ(decoding.opened(), layout.opened);
  }
}

TEST(FFmpegPlugin, RegistersTheFourClassesOnlyForItsInterface) {
  // Loads the built plugin as a host would and looks up its two entry points by name. RTLD_LOCAL
  // keeps its other symbols from serving later libraries.
  void* library = dlopen(VEMLA_FFMPEG_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(library) << dlerror();
  const auto enter = reinterpret_cast<engine::Result (*)(int)>(dlsym(library, "DLLRegister"));
  const auto leave = reinterpret_cast<void (*)()>(dlsym(library, "DLLUnRegister"));
  ASSERT_TRUE(enter && leave);

  EXPECT_EQ(enter(engine::kInterfaceVersion - 1), Result::WrongVersion);
  // A refused version must leave nothing registered behind.
  EXPECT_TRUE(engine::NodeEnumClass(kVideoCodecClass).empty());

  ASSERT_EQ(enter(engine::kInterfaceVersion), Result::Ok);
  EXPECT_EQ(engine::NodeEnumClass(kVideoCodecClass),
            (std::vector{"F263"_cc, "FAVC"_cc, "FLV1"_cc, "FMP4"_cc}));
  EXPECT_EQ(engine::StringGet("FLV1"_cc, engine::ClassText::ContentTypes), "vcodec/flv1");
  EXPECT_EQ(engine::StringGet("FAVC"_cc, engine::ClassText::Name), "FFmpeg AVC");
  const engine::Host host;
  {
    // The inner scope destroys this node before leave() withdraws its class, so no node of the
    // plugin is alive by then.
    const auto codec = engine::NodeCreate<engine::CCodecBase>("FMP4"_cc, host);
    ASSERT_TRUE(codec);
    EXPECT_TRUE(codec->process && codec->resend);
  }
  leave();
  EXPECT_FALSE(engine::NodeCreate("FMP4"_cc, host));
}

}  // namespace
}  // namespace plugins::ffmpeg
