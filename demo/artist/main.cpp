// demo-artist SKETCH-FOLDER MEDIA-FOLDER: sketches the demo's pictures as SVG, and has the ffmpeg
// program turn them into the pictures and clips that the service serves. Run by the build.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "demo/artist/pictures.h"

namespace demo {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// Each still layer is repeated and slides at its own speed; the boat rocks on the water.
constexpr char kAnimation[] =
    "[0]format=yuv420p,loop=-1:1[sky];[1]format=yuva420p,loop=-1:1[hills];"
    "[2]format=yuva420p,loop=-1:1[boat];[3]format=yuva420p,loop=-1:1[water];"
    "[sky][hills]overlay=x=-2*floor(n/2)[land];"
    "[land][boat]overlay=x=110+2*floor(n/3):y=172+4*sin(2*t)[river];"
    "[river][water]overlay=x=-2*floor(n*0.8):y=H-h,split[clear][large];"
    "[large]scale=320:180:flags=area[fluent]";

/// Plucked notes that wander over the pentatonic scale, each clip by its own stride.
std::string Tune(size_t clip) {
  // Every 0.4 s a new note starts: its step, 0 to 6, grows by clip + 2 modulo 7, so clip 0 plays
  // 0, 2, 4, 6, 1, 3, 5. floor(step * 2.4) turns the steps into 0, 2, 4, 7, 9, 12 and 14 semitones
  // above 294 Hz. The exponential lets the note die away, and min(1, 200 * time) raises it over
  // the first 5 ms, which avoids a click.
  return "aevalsrc='st(0,mod(floor(t*2.5)*" + std::to_string(clip + 2) +
         ",7));st(1,mod(t,0.4));st(2,2*PI*294*pow(2,floor(ld(0)*2.4)/12)*ld(1));"
         "exp(-8*ld(1))*min(1,200*ld(1))*(0.3*sin(ld(2))+0.1*sin(2*ld(2)))':s=11025,"
         "aresample=44100,aformat=channel_layouts=stereo";
}

/// Options are split at blanks; paths, which may hold blanks, are not.
class Ffmpeg {
 public:
  Ffmpeg() { *this << "ffmpeg -nostdin -y -v error -filter_complex_threads 1"; }

  // A filter graph has to reach ffmpeg as one argument, so kAnimation and Tune must not contain
  // blanks.
  Ffmpeg& operator<<(const std::string& options) {
    std::istringstream words(options);
    for (std::string word; words >> word;) arguments_.push_back(word);
    return *this;
  }
  // Without this overload a literal would convert equally well to a string or a path, and the call
  // would be ambiguous.
  Ffmpeg& operator<<(const char* options) { return *this << std::string(options); }
  Ffmpeg& operator<<(const fs::path& path) {
    arguments_.push_back(path);
    return *this;
  }

  void Run() {
    std::vector<char*> argv;
    // argv points into arguments_, which must not change until the program has been started. No
    // shell reads the arguments, so the quotes in Tune get through to ffmpeg's own parser.
    for (std::string& argument : arguments_) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    // Waits for the end of the program. A status other than 0 covers both a failing exit code and
    // death by a signal.
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child || status != 0) {
      throw std::runtime_error("ffmpeg is missing or failed");
    }
  }

 private:
  Arguments arguments_;
};

class Studio {
 public:
  Studio(fs::path sketches, fs::path media) : sketches_(sketches), media_(media) {
    // Made before any clip thread starts, as ffmpeg doesn't create the folders of its outputs.
    for (const fs::path& folder : {sketches, media / "pictures", media / "clips"}) {
      fs::create_directories(folder);
    }
  }

  void MakePictures() const {
    const Subject upload{.lettering = "新作品", .icon = "videocam"};
    MakeSeries("video", "jpg", VideoSubjects(), PaintThumbnail);
    MakeSeries("upload", "jpg", std::span(&upload, 1), PaintThumbnail);
    MakeSeries("channel", "png", ChannelSubjects(), PaintChannelIcon);
    MakeSeries("person", "jpg", PeopleSubjects(), PaintPortrait);
  }

  // The first run draws the clip once and encodes it twice, small as FLV and large as H.264 in
  // MP4. The second run repacks the finished MP4 as FLV without encoding again, so it has to come
  // after.
  void MakeClip(size_t clip) const {
    const std::string name = kClips[clip].name;
    // Input 4 is the tune. Its source and the looped layers never end by themselves; -t, given for
    // each output, is what stops the encoding.
    const std::string sound =
        "-map 4 -c:a libmp3lame -b:a 64k -t " + std::to_string(kClips[clip].seconds);
    const fs::path clips = media_ / "clips";
    Ffmpeg encode;
    int layer = 0;
    // The order gives the inputs their numbers 0 to 3, by which kAnimation picks its layers.
    for (const auto paint : {PaintSky, PaintHills, PaintBoat, PaintWater}) {
      encode << "-i" << Sketch(name, layer++, paint(clip));
    }
    encode << "-f lavfi -i" << Tune(clip) << "-filter_complex" << kAnimation;
    encode << "-map [fluent] -c:v flv -q:v 3 -g 25" << sound << clips / (name + "-flv1.flv");
    encode << "-map [clear] -c:v libx264 -preset superfast -crf 22 -g 25 -threads 1" << sound
           << "-movflags +faststart" << clips / (name + "-h264.mp4");
    encode.Run();
    (Ffmpeg() << "-i" << clips / (name + "-h264.mp4") << "-c copy" << clips / (name + "-h264.flv"))
        .Run();
  }

 private:
  fs::path Sketch(const std::string& series, size_t number, const Svg& svg) const {
    const fs::path path = sketches_ / (series + "-" + std::to_string(number) + ".svg");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // ffmpeg opens it.
    std::ofstream(path) << svg.Text();
    return path;
  }

  // ffmpeg reads the numbered sketches as one sequence. -start_number 0 makes picture n come from
  // sketch n, where the output would otherwise count from 1. Clips sketch into the same folder, so
  // no clip may be named like a kind.
  void MakeSeries(const std::string& kind, const std::string& extension, const auto& subjects,
                  auto paint) const {
    size_t number = 0;
    for (const auto& subject : subjects) {
      Sketch(kind, number, paint(subject, number));
      ++number;
    }
    (Ffmpeg() << "-i" << sketches_ / (kind + "-%d.svg") << "-q:v 2 -start_number 0"
              << media_ / "pictures" / (kind + "-%d." + extension))
        .Run();
  }

  const fs::path sketches_;
  const fs::path media_;
};

}  // namespace
}  // namespace demo

int main(int argc, char** argv) try {
  if (argc != 3) throw std::invalid_argument("usage: demo-artist SKETCH-FOLDER MEDIA-FOLDER");
  const demo::Studio studio(argv[1], argv[2]);
  std::vector<std::future<void>> clips;
  // One thread per clip. Each writes only files that start with its clip's name, so the names in
  // kClips must differ. The index is captured by value because the loop goes on changing it.
  for (size_t clip = 0; clip < std::size(demo::kClips); ++clip) {
    clips.push_back(std::async(std::launch::async, [&, clip] { studio.MakeClip(clip); }));
  }
  studio.MakePictures();
  // Rethrows what a clip's thread threw. If MakePictures throws first, the futures' destructors
  // still wait for the threads, and studio outlives them because it is declared before.
  for (auto& clip : clips) clip.get();
} catch (const std::exception& error) {
  std::cerr << "demo-artist: " << error.what() << '\n';
  return 1;
}
