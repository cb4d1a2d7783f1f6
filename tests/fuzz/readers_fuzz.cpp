// Feeds any bytes to the container readers as the engine does: the start of the input to judge,
// Init, packets until the data ends, then seeks and packets again. The first byte chooses the
// reader, unless VEMLA_FUZZ_READER names one ("RASF").
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/builtin_classes.h"
#include "engine/format.h"
#include "plugins/libmad/mp3_format.h"
#include "plugins/splitter/readers.h"

namespace {

using namespace engine;

// Creates one reader by its class, hands it the input as its file and takes it through recognise,
// init, a bounded run of reads and three seeks, each followed by more reads if it succeeds.
// Registering the classes and looking up the environment variable happen once per process, in
// static locals. What the packets contain is not compared with anything: the aim is that a reader
// survives any input and comes to an end.
constexpr FourCC kReaders[] = {"RASF"_cc, "RASH"_cc, "RAVI"_cc, "RWAV"_cc, "RAIF"_cc,
                               "MP4F"_cc, "MPEG"_cc, "RNSV"_cc, "FLV_"_cc, "MP3_"_cc};
/// Calls without a packet before a reader counts as stuck; the engine gives up too.
constexpr int kIdleCalls = 200;
// Stops a reader that keeps moving without ever ending, for instance by jumping back and forth,
// which the idle count would not notice.
constexpr int kMaxCalls = 5000;

void RegisterAll() {
  RegisterBuiltinClasses();
  for (void (*enter)() : {splitter::AsfRegister, splitter::AviRegister, splitter::WavRegister,
                          splitter::Mp4Register, splitter::MpegRegister, splitter::NsvRegister,
                          splitter::FlvRegister, plugins::mad::Mp3FormatRegister}) {
    enter();
  }
}

std::optional<FourCC> Chosen() {
  const char* name = std::getenv("VEMLA_FUZZ_READER");
  // A name of any other length counts as none, and the first byte chooses again.
  if (!name || std::strlen(name) != 4) return std::nullopt;
  return MakeFourCC(name[0], name[1], name[2], name[3]);
}

void ReadAll(CFormatBase& format) {
  int idle = 0;
  for (int call = 0; call < kMaxCalls && idle < kIdleCalls; ++call) {
    MediaPacket packet;
    const int64_t before = format.reader().position();
    const Result result = format.read_packet(format, format.reader(), packet);
    if (result == Result::EndOfData) return;
    const bool progress = packet.stream || format.reader().position() != before;
    idle = progress ? 0 : idle + 1;
    // A reader may still hand out packets it holds when the data is used up, so only a call
    // without one ends the loop here.
    if (!packet.stream && format.reader().Eof()) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterAll(), true);
  static const std::optional<FourCC> chosen = Chosen();
  (void)registered;
  Bytes bytes(data, size);
  FourCC node_class = FourCC::None;
  if (chosen) {
    node_class = *chosen;
  } else {
    if (bytes.empty()) return 0;
    // Ten readers, so a first byte of 12 picks index 2, "RAVI". The byte is then dropped from the
    // data; with a reader named, the whole input is the file.
    node_class = kReaders[bytes[0] % std::size(kReaders)];
    bytes = bytes.subspan(1);
  }
  const Host host;
  std::unique_ptr<CFormatBase> format = NodeCreate<CFormatBase>(node_class, host);
  if (!format) return 0;
  format->readers.push_back({std::make_unique<FormatReader>(bytes), std::nullopt, 0});
  format->file_size = std::ssize(bytes);
  if (format->recognise)
    std::ignore = format->recognise(*format, bytes.first(std::min(bytes.size(), kHeadSize)));
  if (format->init(*format) != Result::Ok) return 0;
  ReadAll(*format);
  // An unknown duration counts as ten seconds, so that the seeks below still go to different
  // times, 5 and 20 seconds.
  const Ticks duration = format->duration > 0 ? format->duration : 10 * kTicksPerSecond;
  // The middle, a byte position a third of the way in, and a time past the end.
  for (const SeekRequest& request : {SeekRequest{.time = duration / 2},
                                     SeekRequest{.time = 0, .position = std::ssize(bytes) / 3},
                                     SeekRequest{.time = duration * 2, .previous_key = false}}) {
    if (format->seek(*format, request) == Result::Ok) ReadAll(*format);
  }
  return 0;
}
