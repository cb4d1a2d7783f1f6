// Runs the engine's plug-ins over a file or an address without window or clock, and lists what
// they find: the file's and its streams' metadata, the streams, every packet and, with --decode,
// every decoded picture; with --sound, it writes the decoded sound of the first sound stream to a
// file.
//
//     comment KEY=VALUE
//     stream INDEX video|audio|other CODEC
//     packet INDEX TICKS BYTES KEY
//     frame INDEX TICKS WIDTH HEIGHT CRC32
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/decoder.h"
#include "engine/demuxer.h"
#include "engine/errors.h"
#include "engine/plugin_set.h"
#include "platform/core/text.h"
#include "tools/probe_output.h"

namespace {

constexpr const char* kUsage =
    "usage: media-probe [--decode] [--seek SECONDS] [--sound FILE] [--quiet] FILE-OR-URL";
constexpr const char* kHelp =
    "Lists what the engine finds in a file or at an address: its comments, its streams and\n"
    "every packet.\n"
    "  --decode        also decodes the pictures and lists each with its time and CRC-32\n"
    "  --seek SECONDS  seeks there first\n"
    "  --sound FILE    writes the decoded sound of the first sound stream to FILE, as\n"
    "                  interleaved signed 16-bit little-endian samples at the stream's own\n"
    "                  rate and channels (what ffmpeg -f s16le -c:a pcm_s16le writes)\n"
    "  --quiet         lists nothing; only failures are told\n"
    "It exits 1, with one line on stderr, when the medium can't be opened, sought or read\n"
    "to its end, or holds nothing that plays.\n";

struct Options {
  bool help = false;
  bool decode = false;
  bool quiet = false;
  std::optional<double> seek;
  std::string sound;
  std::string url;
};

// Returns nothing for a command line that can't be used. An option that lacks its value matches
// none of the branches that need one and ends in the last, as does a second address.
std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      // Returns at once, so no address is needed and later arguments aren't looked at.
      options.help = true;
      return options;
    }
    if (argument == "--decode") {
      options.decode = true;
    } else if (argument == "--quiet") {
      options.quiet = true;
    } else if (argument == "--seek" && i + 1 < argc) {
      char* end = nullptr;
      options.seek = std::strtod(argv[++i], &end);
      // strtod stops at the first character that it can't use, so "12x" is refused.
      if (*end != '\0' || *options.seek < 0) return std::nullopt;
    } else if (argument == "--sound" && i + 1 < argc) {
      options.sound = argv[++i];
    } else if (options.url.empty() && !argument.starts_with("--")) {
      options.url = argument;
    } else {
      return std::nullopt;
    }
  }
  if (options.url.empty()) return std::nullopt;
  return options;
}

/// As the player judges a medium: it fails when no codec takes any of its streams.
void ReportUnplayable(const engine::CFormatBase& format, const engine::Host& host) {
  // The decoder is created only as a trial and dropped at once; one stream that gets a decoder is
  // enough.
  const bool playable = std::ranges::any_of(format.streams, [&host](const auto& stream) {
    return stream->prepared && engine::Decoder::Create(*stream->prepared, host) != nullptr;
  });
  if (playable) return;
  // Goes through the host's error hook, so main finds the text in `error` afterwards. A medium
  // without streams counts as ended, one whose streams no codec takes as unsupported.
  engine::ShowError(
      host, format.streams.empty() ? engine::Result::EndOfData : engine::Result::NotSupported);
}

// Returns the exit code, so that main can print and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "media-probe: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) return Fail(kUsage);
  if (options->help) {
    std::printf("%s\n%s", kUsage, kHelp);
    return 0;
  }
  // Declared before the output, which is handed the bare pointer, so the file is closed only after
  // the output is gone. While it is null, nothing is closed.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> sound(nullptr, std::fclose);
  if (!options->sound.empty()) {
    sound.reset(std::fopen(options->sound.c_str(), "wb"));
    if (!sound) return Fail("cannot write " + options->sound);
  }
  const engine::PluginSet plugins;
  std::optional<std::string> error;
  engine::Host host;
  // Keeps only the first error; later ones don't replace it.
  host.errors = [&error](int, std::u16string_view text) {
    if (!error) error = platform::ToUtf8(text);
  };
  tools::ProbeOutput output(options->quiet, options->decode, sound.get(), host);
  // The hook refers to the output, so it is set once that exists, and before the demuxer is built
  // with this host.
  host.comments = [&output](std::u16string_view comment) { output.Comment(comment); };
  engine::Demuxer demuxer(host);
  if (demuxer.Open(options->url) != engine::Result::Ok) return Fail(error.value_or("cannot open"));
  if (options->seek) {
    // The cast drops any fraction of a tick.
    const auto time = static_cast<engine::Ticks>(*options->seek * engine::kTicksPerSecond);
    if (demuxer.SeekTime(time) != engine::Result::Ok) return Fail("cannot seek there");
    output.AfterSeek();
  }
  engine::MediaPacket packet;
  engine::Result result;
  // Every result but Ok ends the loop; what kind of end it was is sorted out below.
  while ((result = demuxer.Read(packet)) == engine::Result::Ok) {
    output.Packet(packet);
  }
  // Comes before the checks for failure, so that pictures and sound still inside the decoders are
  // put out even when reading broke off.
  output.Finish(demuxer.format());
  // Read can refuse too, after SeekTime has returned Ok, and that is told in the same words.
  if (result == engine::Result::NotSupported) return Fail("cannot seek there");
  // Skipped after an earlier error, which is the one to tell. The call may itself set `error`, so
  // the check for it has to come after.
  if (!error) ReportUnplayable(demuxer.format(), host);
  if (error) return Fail(*error);
  return 0;
}
