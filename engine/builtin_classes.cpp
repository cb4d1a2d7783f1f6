/*
 * Registers the engine's own classes with the node registry and answers, from a fixed table, what
 * a class is called and which content types and extensions belong to it. The two halves share no
 * state: BuiltinText only reads constants, so it works before and after RegisterBuiltinClasses.
 */
#include "engine/builtin_classes.h"

#include <array>

#include "engine/codec.h"
#include "engine/format.h"
#include "engine/pcm_codec.h"
#include "engine/raw_audio.h"
#include "engine/stream.h"

namespace engine {

// Declared here and not through a header, so a changed signature must be repeated here.
void CreateFileStream(Node& node);
std::unique_ptr<Node> NewFileStream();
void CreateRawAudio(Node& node);

namespace {

// The lists are plain text: content types separated by commas, extensions by semicolons, each
// extension followed by a colon and `v` or `a`.
struct KnownTexts {
  FourCC node_class;
  std::string_view name;
  std::string_view content_types;
  std::string_view extensions;
};

// Names, content types and extensions of the classes whose plug-ins leave them to the engine.
constexpr std::array kKnownTexts = {
    KnownTexts{"RASF"_cc, "Windows Media", "video/x-ms-asf,video/x-ms-wmv,audio/x-ms-wma",
               "asf:v;wmv:v;wma:a"},
    KnownTexts{"RASH"_cc, "Windows Media over HTTP",
               "application/x-mms-framed,application/vnd.ms.wms-hdr.asfv1", ""},
    KnownTexts{"RAVI"_cc, "AVI", "video/avi,video/x-msvideo", "avi:v;divx:v"},
    KnownTexts{"MP4F"_cc, "MP4", "video/mp4,audio/mp4,video/quicktime,video/3gpp",
               "mp4:v;m4a:a;m4v:v;mov:v;3gp:v;3g2:v"},
    KnownTexts{"MPEG"_cc, "MPEG", "video/mpeg", "mpg:v;mpeg:v;vob:v;dat:v"},
    KnownTexts{"RNSV"_cc, "Nullsoft Video", "video/nsv", "nsv:v"},
    KnownTexts{"RWAV"_cc, "WAV", "audio/wav,audio/x-wav", "wav:a"},
    KnownTexts{"RAIF"_cc, "AIFF", "audio/aiff,audio/x-aiff", "aif:a;aiff:a;aifc:a"},
    KnownTexts{"MP3_"_cc, "MPEG Audio", "audio/mpeg,audio/mp3,audio/x-mpeg", "mp3:a;mp2:a;mpa:a"},
    KnownTexts{"LMAD"_cc, "MPEG Audio Decoder", "acodec/0x0055,acodec/0x0050", ""},
    KnownTexts{"PCM_"_cc, "PCM", "acodec/0x0001,acodec/0x0006,acodec/0x0007", ""},
};

void CreateFormat(Node&) {}

}  // namespace

// The returned views point to string literals and stay valid for as long as the program runs.
std::string_view BuiltinText(FourCC node_class, ClassText kind) {
  for (const KnownTexts& known : kKnownTexts) {
    if (known.node_class != node_class) continue;
    switch (kind) {
      case ClassText::Name: return known.name;
      case ClassText::ContentTypes: return known.content_types;
      case ClassText::Extensions: return known.extensions;
    }
  }
  // A class without a row gets the same empty text as a row with an empty field, such as the
  // extensions of "PCM_", so a caller can't tell the two apart.
  return {};
}

void RegisterBuiltinClasses() {
  NodeRegisterClass({kStreamClass, FourCC::None, 0, NewInstance<CStreamBase>, {}});
  // The file class names the stream class, and raw audio the format class; both follow the class
  // they name.
  NodeRegisterClass({kFileClass, kStreamClass, 0, NewFileStream, CreateFileStream});
  NodeRegisterClass({kFormatClass, FourCC::None, 0, NewInstance<CFormatBase>, CreateFormat});
  NodeRegisterClass({kRawAudioClass, kFormatClass, 0, NewInstance<CRawAudio>, CreateRawAudio});
  NodeRegisterClass({kCodecClass, FourCC::None, 0, NewInstance<CCodecBase>, {}});
  RegisterPcmCodec();
}

}  // namespace engine
