// media-probe over clips that ffmpeg makes, from files and over HTTP: its pictures must be the ones
// that ffmpeg decodes, after seeks too, and its failures one line each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ranges>
#include <set>
#include <sstream>

#include "engine/decoder.h"
#include "engine/demuxer.h"
#include "engine/plugin_set.h"
#include "tests/plugins/clips.h"
#include "tests/support/scripted_server.h"

namespace {

using testing_support::ClipFolder;

// One finished run of the program. The status starts at -1, which no exit code can be, since
// WEXITSTATUS gives 0 to 255, so a run that was never filled in passes for neither success nor
// failure.
struct ProbeRun {
  int status = -1;
  std::vector<std::string> lines;
  std::vector<std::string> errors;
};

// A newline at the end adds no empty line: "a\nb\n" gives two lines, and empty text gives none,
// which the checks for silence and for a single error line rest on. Blank lines in between are
// kept as empty strings.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Reads to the end of the output and leaves the pipe open, so the caller still has to pclose it.
// Appending by count keeps the zero bytes that raw pictures hold.
std::string Slurp(FILE* pipe) {
  std::string text;
  char buffer[65536];
  for (size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, count);
  return text;
}

// The arguments go through a shell as they are, so callers put quotes round paths themselves. A
// pipe from popen carries only standard output, so errors take the way through a file. The process
// id in its name keeps test processes that run side by side apart; runs within one process follow
// each other and can share the name.
ProbeRun Probe(const std::string& arguments) {
  const std::string errors =
      testing::TempDir() + "/probe-errors-" + std::to_string(getpid()) + ".txt";
  const std::string command = std::string(VEMLA_MEDIA_PROBE) + " " + arguments + " 2>" + errors;
  FILE* pipe = popen(command.c_str(), "r");
  ProbeRun run;
  run.lines = Lines(Slurp(pipe));
  // pclose waits for the program to end, so the file of errors is complete when it is read below.
  run.status = WEXITSTATUS(pclose(pipe));
  std::ifstream file(errors);
  run.errors = Lines({std::istreambuf_iterator<char>(file), {}});
  std::remove(errors.c_str());
  return run;
}

/// The CRC of each picture as ffmpeg decodes the file, in the order of presentation.
std::vector<std::string> ReferenceCrcs(const std::string& path, int width, int height) {
  // The output is bare pictures, one after the other with nothing between them. With passthrough,
  // ffmpeg neither repeats nor drops pictures to hold a steady rate, which would shift every CRC
  // after it.
  const std::string command =
      "ffmpeg -v error -i '" + path + "' -an -fps_mode passthrough -f rawvideo -pix_fmt yuv420p -";
  FILE* pipe = popen(command.c_str(), "r");
  const std::string raw = Slurp(pipe);
  pclose(pipe);
  // A full plane of brightness and two of colour, halved both ways and rounded up: 176x144 gives
  // 25344 + 2 * 88 * 72 = 38016 bytes.
  const size_t size =
      static_cast<size_t>(width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2));
  std::vector<std::string> crcs;
  // A piece at the end that is shorter than a picture is left out.
  for (size_t at = 0; at + size <= raw.size(); at += size) {
    char text[16];
    // The same eight digits as PictureCrc writes, so that the two can be compared as text.
    std::snprintf(text, sizeof text, "%08lx",
                  crc32(0, reinterpret_cast<const Bytef*>(raw.data() + at), size));
    crcs.push_back(text);
  }
  return crcs;
}

// Takes one word, counted from 0, from each line that starts with the kind; word 0 is the kind
// itself. In a "frame" line the tests use word 2 as the time, 3 as the width and 5 as the CRC. A
// line with too few words gives its last one, because a read that fails at the end leaves the word
// as it was.
std::vector<std::string> Field(const ProbeRun& run, std::string_view kind, size_t field) {
  std::vector<std::string> values;
  for (const std::string& line : run.lines) {
    if (!line.starts_with(kind)) continue;
    std::istringstream words(line);
    std::string word;
    for (size_t i = 0; i <= field; ++i) words >> word;
    values.push_back(word);
  }
  return values;
}

/// Serves a file with byte ranges, as a web server does.
class FileServer : public testing_support::ScriptedServer {
 public:
  // The answer is worked out anew for each request from the bytes held here, and the handler keeps
  // a pointer to this object, so the server must stay where it is while requests come.
  explicit FileServer(std::string bytes, std::string path = "/clip.flv",
                      std::string type = "video/x-flv")
      : bytes_(std::move(bytes)) {
    AnswerWith([this, path, type](const testing_support::RawRequest& request) {
      if (request.Line().find(path) == std::string::npos)
        return testing_support::RawReply::Status(404);
      // Only the start of a range counts, and the body runs on to the end of the file. A start
      // beyond the end is brought back to it, since substr throws past the size.
      const size_t from = std::min(request.RangeStart().value_or(0), bytes_.size());
      const std::string body = bytes_.substr(from);
      std::string headers = "Content-Type: " + type + "\r\nAccept-Ranges: bytes\r\n";
      if (from == 0) return testing_support::RawReply::Ok(body, headers);
      // For a file of 1000 bytes asked from 400 on, this reads "bytes 400-999/1000". A request
      // from 0 has already got the whole file with status 200.
      headers += "Content-Range: bytes " + std::to_string(from) + "-" +
                 std::to_string(bytes_.size() - 1) + "/" + std::to_string(bytes_.size()) + "\r\n";
      return testing_support::RawReply::Status(206, body, headers);
    });
  }

 private:
  std::string bytes_;
};

class MediaProbe : public ::testing::Test {
 protected:
  // Three seconds at 25 pictures a second make the 75 pictures that the tests count on, with a
  // tone beside them. The caller's options stand after both inputs, so they apply to the output.
  std::string Clip(std::string_view name, std::string_view video) {
    return clips_
        .Make(name,
              "-f lavfi -i testsrc=size=176x144:rate=25:duration=3 -f lavfi -i sine=duration=3 " +
                  std::string(video) + " -c:a libmp3lame -ar 22050")
        .string();
  }
  ClipFolder clips_;
};

TEST_F(MediaProbe, DecodesThePicturesThatFfmpegDecodesFromFilesAndOverHttp) {
  // One codec whose pictures come in the order they are shown, and one with B pictures, which the
  // decoder has to put back in order.
  for (const char* video : {"-c:v flv -g 10", "-c:v libx264 -pix_fmt yuv420p -bf 3 -g 15"}) {
    SCOPED_TRACE(video);
    // The character after "-c:v " tells the two apart: 'f' of flv or 'l' of libx264. Each gets a
    // clip of its own name.
    const std::string path = Clip(video[5] == 'f' ? "a.flv" : "b.flv", video);
    const std::vector<std::string> reference = ReferenceCrcs(path, 176, 144);
    // Without this, an ffmpeg that failed would give an empty reference, and a run that printed no
    // pictures would match it.
    ASSERT_EQ(reference.size(), 75u);

    const ProbeRun run = Probe("--decode '" + path + "'");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(Field(run, "frame", 5), reference);
    EXPECT_THAT(Field(run, "frame", 3), ::testing::Each("176"));
    // Each stream is named before its first packet, and the sound is listed too.
    std::set<std::string> named;
    for (const std::string& line : run.lines) {
      std::istringstream words(line);
      std::string kind, index;
      words >> kind >> index;
      if (kind == "stream") named.insert(index);
      if (kind == "packet") {
        ASSERT_TRUE(named.contains(index)) << line;
      }
    }
    // Either index will do for the sound, but the pattern has to match the whole line.
    EXPECT_THAT(run.lines,
                ::testing::Contains(::testing::MatchesRegex("stream [01] audio 0x0055")));

    const std::vector<uint8_t> bytes = testing_support::ReadAll(path);
    FileServer server(std::string(bytes.begin(), bytes.end()));
    const ProbeRun remote = Probe("--decode " + server.Url("/clip.flv"));
    ASSERT_EQ(remote.status, 0) << (remote.errors.empty() ? "" : remote.errors[0]);
    EXPECT_EQ(Field(remote, "frame", 5), reference);
  }
}

TEST_F(MediaProbe, SeeksToPicturesThatFfmpegDecodesThere) {
  const std::string path = Clip("c.flv", "-c:v libx264 -pix_fmt yuv420p -bf 2 -g 10");
  const std::vector<std::string> reference = ReferenceCrcs(path, 176, 144);
  // The last of these lies beyond the end of the three-second clip, and still has to give
  // pictures.
  for (const char* seconds : {"0", "1", "2.5", "9"}) {
    SCOPED_TRACE(seconds);
    const ProbeRun run = Probe("--decode --seek " + std::string(seconds) + " '" + path + "'");
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> crcs = Field(run, "frame", 5);
    ASSERT_FALSE(crcs.empty());
    // What follows a seek is the rest of the clip from a key picture on.
    ASSERT_LE(crcs.size(), reference.size());
    // Compared with as many pictures from the end of the reference, so a gap, a repeat or a
    // picture missing at the end shows. The size check above keeps the start of that range inside
    // the vector.
    EXPECT_EQ(crcs, std::vector(reference.end() - std::ssize(crcs), reference.end()));
    // Key pictures come every ten.
    EXPECT_EQ(crcs.size() % 10, 5u);
  }
}

/// When ffmpeg shows each picture of the file, in ticks, in the order of presentation.
std::vector<engine::Ticks> ReferenceTimes(const std::string& path) {
  // ffprobe prints seconds as decimal text, one line for each picture. They are rounded to the
  // nearest tick, since cutting off the fraction could lose one.
  const std::string command =
      "ffprobe -v error -select_streams v -show_entries frame=pts_time -of "
      "csv=p=0 '" +
      path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<engine::Ticks> times;
  for (const std::string& line : Lines(Slurp(pipe))) {
    // A picture's side data, such as its encoder's settings, leaves a line with no time.
    if (!line.empty()) times.push_back(std::llround(std::stod(line) * engine::kTicksPerSecond));
  }
  pclose(pipe);
  return times;
}

TEST_F(MediaProbe, PicturesCodedOutOfOrderAreTimedAsFfmpegShowsThem) {
  const std::string video = "-c:v libx264 -pix_fmt yuv420p -bf 3 -g 15";
  // The same coding in two containers, each of which stores the order of showing in its own way.
  for (const std::string name : {"b-frames.mp4", "b-frames.flv"}) {
    SCOPED_TRACE(name);
    const std::string path = Clip(name, video);
    const std::vector<engine::Ticks> reference = ReferenceTimes(path);
    ASSERT_EQ(reference.size(), 75u);
    const ProbeRun run = Probe("--decode '" + path + "'");
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> times = Field(run, "frame", 2);
    ASSERT_EQ(times.size(), reference.size());
    for (size_t index = 0; index < times.size(); ++index) {
      // Two ticks of leeway, because the reference went through rounded decimal text.
      EXPECT_NEAR(std::stoll(times[index]), reference[index], 2) << "picture " << index;
    }
  }
}

// Few pictures a second, where the decoder holds some back to the end, and a still of one.
TEST_F(MediaProbe, PicturesSecondsApartAreTimedAsFfmpegShowsThem) {
  // Nine seconds at a third of a picture a second give three pictures, and five seconds at a fifth
  // give one. Clip can't make these, as it fixes the rate at 25.
  for (const auto& [name, rate, seconds] :
       {std::tuple{"third.mp4", "1/3", 9}, std::tuple{"still.mp4", "1/5", 5}}) {
    SCOPED_TRACE(name);
    const std::string path =
        clips_
            .Make(name, std::string("-f lavfi -i testsrc2=size=160x120:rate=") + rate +
                            ":duration=" + std::to_string(seconds) + " -c:v libx264")
            .string();
    const ProbeRun run = Probe("--decode '" + path + "'");
    ASSERT_EQ(run.status, 0);
    std::vector<engine::Ticks> times;
    for (const std::string& time : Field(run, "frame", 2)) times.push_back(std::stoll(time));
    EXPECT_EQ(times, ReferenceTimes(path));
  }
}

TEST_F(MediaProbe, Mpeg4PicturesInAProgramStreamHaveTheirTimesAfterOpeningAndEverySeek) {
  const std::string path = Clip("mpeg4.vob", "-c:v mpeg4 -g 12 -c:a mp2 -f vob");
  const std::vector<engine::Ticks> reference = ReferenceTimes(path);
  ASSERT_EQ(reference.size(), 75u);
  const std::vector<uint8_t> bytes = testing_support::ReadAll(path);
  FileServer server(std::string(bytes.begin(), bytes.end()), "/clip.vob", "video/mpeg");
  // The path needs quotes for the shell and brings its own; both sources go through the same seeks
  // and have to give the same times.
  for (const std::string& source : {"'" + path + "'", server.Url("/clip.vob")}) {
    for (const char* seek : {"", "--seek 1.3 ", "--seek 2.5 "}) {
      SCOPED_TRACE(source + " " + seek);
      const ProbeRun run = Probe("--decode " + std::string(seek) + source);
      ASSERT_EQ(run.status, 0);
      const std::vector<std::string> times = Field(run, "frame", 2);
      ASSERT_FALSE(times.empty());
      // The rest of the clip from a key picture on, each picture at ffprobe's time from the first.
      ASSERT_LE(times.size(), reference.size());
      // The number of pictures before the place where reading began, which has to be a multiple of
      // the key distance: 39 pictures left of 75 means a start at 36, the fourth key picture.
      const size_t first = reference.size() - times.size();
      EXPECT_EQ(first % 12, 0u);
      for (size_t index = 0; index < times.size(); ++index) {
        // The first time in the reference needn't be zero in a program stream, while the program's
        // times count from the start of the clip, so the reference is moved by its first time.
        EXPECT_NEAR(std::stoll(times[index]), reference[first + index] - reference[0], 2)
            << "picture " << first + index;
      }
    }
  }
}

// Carries one CRC through all three planes row by row, which gives the same value as a single pass
// over the packed picture that ffmpeg writes. The rows can't be taken in one go, since the pitch
// may be wider than the picture and the padding would be counted in.
std::string PictureCrc(const engine::CCodecBase& codec) {
  const engine::VideoFormat& video = codec.output_format.video;
  uLong crc = crc32(0, nullptr, 0);
  for (int plane = 0; plane < 3; ++plane) {
    // Colour planes round up as in ReferenceCrcs, or pictures of odd size would never match.
    const int width = plane ? (video.width + 1) / 2 : video.width;
    const int height = plane ? (video.height + 1) / 2 : video.height;
    for (int y = 0; y < height; ++y) {
      crc = crc32(
          crc, codec.output.planes[plane] + static_cast<ptrdiff_t>(y) * codec.output.pitches[plane],
          static_cast<uInt>(width));
    }
  }
  char text[16];
  std::snprintf(text, sizeof text, "%08lx", crc);
  return text;
}

TEST_F(MediaProbe, SeeksForwardBackAndToTheStartInOneSessionOverHttp) {
  const std::string path = Clip("e.flv", "-c:v libx264 -pix_fmt yuv420p -bf 2 -g 10");
  const std::vector<std::string> reference = ReferenceCrcs(path, 176, 144);
  const std::vector<uint8_t> bytes = testing_support::ReadAll(path);
  FileServer server(std::string(bytes.begin(), bytes.end()));
  // Locals go in reverse order, so the plugins and the host outlast the demuxer and the decoder
  // made below.
  const engine::PluginSet plugins;
  const engine::Host host;
  engine::Demuxer demuxer(host);
  ASSERT_EQ(demuxer.Open(server.Url("/clip.flv")), engine::Result::Ok);

  std::unique_ptr<engine::Decoder> decoder;
  std::vector<std::string> crcs;
  // Starts a new list on each call and reads on until it holds at least that many pictures, or the
  // data ends. One packet may give no picture or several, so the count is looked at between
  // packets. The decoder is made at the first video packet and then kept across the seeks.
  const auto decode = [&](size_t pictures) {
    crcs.clear();
    engine::MediaPacket packet;
    while (crcs.size() < pictures && demuxer.Read(packet) == engine::Result::Ok) {
      if (!packet.stream->prepared || packet.stream->prepared->type != engine::PacketType::Video)
        continue;
      if (!decoder) decoder = engine::Decoder::Create(*packet.stream->prepared, host);
      ASSERT_TRUE(decoder);
      decoder->Decode(packet,
                      [&](const engine::CCodecBase& codec) { crcs.push_back(PictureCrc(codec)); });
    }
  };
  // Looks for the pictures as one unbroken run in the reference that begins at a multiple of ten,
  // the key distance. The check for an empty list is needed because a search for nothing succeeds
  // at position 0.
  const auto matches_reference = [&] {
    const auto at = std::search(reference.begin(), reference.end(), crcs.begin(), crcs.end());
    return !crcs.empty() && at != reference.end() && (at - reference.begin()) % 10 == 0;
  };
  decode(12);
  for (const engine::Fraction fraction : {engine::Fraction{2, 3}, {1, 4}, {0, 1}, {9, 10}}) {
    SCOPED_TRACE(fraction.numerator);
    ASSERT_EQ(demuxer.Seek(fraction), engine::Result::Ok);
    // This comes before any packet from the new place, as a picture left over from the old one
    // would break the run that is looked for.
    decoder->Flush();
    decode(6);
    // Six pictures from a key picture on, as ffmpeg decodes them there.
    EXPECT_TRUE(matches_reference()) << ::testing::PrintToString(crcs);
  }
  // Of 75 pictures, 15 from the end is picture 60, which is a key picture.
  EXPECT_EQ(crcs.front(),
            reference[reference.size() - 15]);  // 9/10 of the file lands on the last key.
}

TEST_F(MediaProbe, PrintsWhatTheFileAndItsStreamsSayOfThemselves) {
  const std::string clip =
      Clip("named.avi", "-c:v mpeg4 -metadata:s:v title=Pictures -metadata:s:a title=English");
  const ProbeRun run = Probe("'" + clip + "'");
  EXPECT_EQ(run.status, 0);
  // Exactly these two, in the order of the streams. Field takes single words, so the titles are
  // one word each.
  EXPECT_THAT(Field(run, "comment", 1),
              testing::ElementsAre("LANGUAGE=Pictures", "LANGUAGE=English"));
  // One line however many the text holds.
  const std::string movie =
      clips_
          .Make("titled.mp4", "-f lavfi -i testsrc=duration=1 -c:v mpeg4 -metadata title=\"A\nB\"")
          .string();
  // The line break in the title comes out as a space. The whole line is compared, since Field
  // would stop at that space.
  EXPECT_THAT(Probe("'" + movie + "'").lines, testing::Contains("comment TITLE=A B"));
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST_F(MediaProbe, WritesTheSoundOfEveryKindOfPcmAsFfmpegDecodesIt) {
  // Stereo at 8000 Hz, so that one second is 32000 bytes of sound.
  const struct {
    const char* name;
    const char* codec;
  } kForms[] = {
      {"signed8.aiff", "pcm_s8"},    {"unsigned8.wav", "pcm_u8"}, {"big16.aiff", "pcm_s16be"},
      {"little24.wav", "pcm_s24le"}, {"big24.aiff", "pcm_s24be"}, {"big32.aiff", "pcm_s32be"},
      {"little32.wav", "pcm_s32le"}, {"alaw.wav", "pcm_alaw"},    {"mulaw.wav", "pcm_mulaw"},
      {"float.wav", "pcm_f32le"},
  };
  // Samples a second, times two channels, times two bytes a sample.
  constexpr size_t kSecond = 8000 * 2 * 2;
  const std::string sound = testing::TempDir() + "/probe-sound-" + std::to_string(getpid());
  for (const auto& [name, codec] : kForms) {
    SCOPED_TRACE(name);
    const std::string path =
        clips_
            .Make(name,
                  "-f lavfi -i sine=frequency=300:sample_rate=8000:duration=3 -f lavfi -i "
                  "sine=frequency=500:sample_rate=8000:duration=3 -filter_complex amerge "
                  "-c:a " +
                      std::string(codec))
            .string();
    const std::string reference = sound + ".ref";
    ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + path + "' -f s16le -c:a pcm_s16le '" +
                           reference + "'")
                              .c_str()),
              0);
    const std::string expected = ReadFile(reference);
    // Three full seconds, 96000 bytes, so that the cut at one second below falls within the sound.
    ASSERT_EQ(expected.size(), 3 * kSecond);
    // A form that the engine doesn't take writes nothing and says so.
    const ProbeRun run = Probe("--quiet --sound '" + sound + "' '" + path + "'");
    // The file still holds the sound of the form before this one, so reading nothing shows that
    // the run emptied or removed it. That is why this form shouldn't come first in the list.
    if (std::string_view(codec) == "pcm_f32le") {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(ReadFile(sound), "");
      continue;
    }
    ASSERT_EQ(run.status, 0);
    // Compared inside EXPECT_TRUE, so that a mismatch doesn't print both sounds in full.
    EXPECT_TRUE(ReadFile(sound) == expected);
    // After a seek, the rest of it from the second on.
    ASSERT_EQ(Probe("--quiet --seek 1 --sound '" + sound + "' '" + path + "'").status, 0);
    // The 64000 bytes from 32000 on, to the exact byte: sound without compression can start at any
    // sample.
    EXPECT_TRUE(ReadFile(sound) == expected.substr(kSecond));
  }
  std::remove(sound.c_str());
  std::remove((sound + ".ref").c_str());
  EXPECT_THAT(Probe("--help").lines,
              testing::Contains(testing::HasSubstr("signed 16-bit little-endian")));
}

// Copies the bytes as they lie, so the little-endian samples come out right on a little-endian
// machine. An odd byte at the end is dropped.
std::vector<int16_t> Samples(const std::string& bytes) {
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

TEST_F(MediaProbe, WritesMp3SoundAsFfmpegDecodesItWithinRounding) {
  const std::string path =
      clips_.Make("tone.mp3", "-f lavfi -i sine=frequency=440:duration=3 -c:a libmp3lame").string();
  const std::string sound = testing::TempDir() + "/probe-mp3-" + std::to_string(getpid());
  ASSERT_EQ(std::system(
                ("ffmpeg -v error -y -i '" + path + "' -f s16le -c:a pcm_s16le '" + sound + ".ref'")
                    .c_str()),
            0);
  ASSERT_EQ(Probe("--quiet --sound '" + sound + "' '" + path + "'").status, 0);
  const std::vector<int16_t> ours = Samples(ReadFile(sound));
  const std::vector<int16_t> reference = Samples(ReadFile(sound + ".ref"));
  std::remove(sound.c_str());
  std::remove((sound + ".ref").c_str());
  // More than 44100 samples also keeps the 2000 that matches_from looks at within the reference.
  ASSERT_GT(reference.size(), 44100u);
  // ffmpeg leaves out the encoder's delay and the frame of the file's header, which libmad plays
  // as silence: the same samples follow, within a step of rounding.
  const auto differs = [&](size_t lead, size_t index) {
    return std::abs(ours[lead + index] - reference[index]) > 1;
  };
  // Compares only the first 2000 samples, which makes it cheap to try one lead after another; the
  // whole length is compared once the lead is found.
  const auto matches_from = [&](size_t lead) {
    for (size_t index = 0; index < 2000; ++index) {
      if (differs(lead, index)) return false;
    }
    return true;
  };
  size_t lead = 0;
  while (lead + reference.size() <= ours.size() && !matches_from(lead)) ++lead;
  // If no lead fits, the loop stops one step too far and this fails, before the count below could
  // read past the end of our samples.
  ASSERT_LE(lead + reference.size(), ours.size());
  EXPECT_LT(lead, 4000u);
  size_t different = 0;
  // Counts every difference rather than stopping at the first, so a failure tells how far apart
  // the two are.
  for (size_t index = 0; index < reference.size(); ++index) different += differs(lead, index);
  EXPECT_EQ(different, 0u);
}

TEST_F(MediaProbe, FailsWithOneLineOrSaysNothingWhenQuiet) {
  // Bare noise bytes under a name that promises another format, so the name alone can't get it
  // opened.
  const std::string garbage =
      clips_.Make("noise.flv", "-f lavfi -i anoisesrc=duration=1 -f u8").string();
  // A pack header starts a program stream that holds nothing; a codec takes no stream of the other.
  const std::string empty = (std::filesystem::path(garbage).parent_path() / "empty.mpg").string();
  // The length has to be given, since the text begins with a zero byte and would otherwise end up
  // empty. The stream is a temporary, so the file is written and closed by the end of the
  // statement.
  std::ofstream(empty, std::ios::binary)
      << std::string("\0\0\1\xBA", 4) << std::string(4096, '\xFF');
  const std::string undecodable =
      clips_.Make("aac.mp4", "-f lavfi -i sine=duration=1 -c:a aac").string();
  testing_support::ScriptedServer server;
  server.Answer(testing_support::RawReply::Status(404));
  // A connection that drops midway, and every request after it refused.
  const std::vector<uint8_t> clip = testing_support::ReadAll(Clip("dropped.flv", "-c:v flv"));
  const std::string body(clip.begin(), clip.end());
  testing_support::ScriptedServer dropping;
  dropping.Answer({testing_support::RawReply::Ok(body).CutBy(body.size() / 2),
                   testing_support::RawReply::Status(503)});
  for (const std::string& target :
       {garbage, std::string("/no/such/clip.flv"), server.Url("/missing.flv"), empty, undecodable,
        dropping.Url("/dropped.flv")}) {
    SCOPED_TRACE(target);
    // None of these runs asks for decoding, so the failure has to come out of opening and reading
    // alone.
    const ProbeRun run = Probe("'" + target + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors.size(), 1u);
  }
  // A good clip has to stay silent on both outputs, even while it is decoded.
  const ProbeRun quiet = Probe("--quiet --decode '" + Clip("d.flv", "-c:v flv") + "'");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_TRUE(quiet.lines.empty());
  EXPECT_TRUE(quiet.errors.empty());
}

}  // namespace
