// The exports of the video decoders' plug-in.
#include "engine/plugin.h"
#include "plugins/ffmpeg/video_codec.h"

engine::Result DLLRegister(int version) {
  if (version != engine::kInterfaceVersion) return engine::Result::WrongVersion;
  plugins::ffmpeg::FFmpegRegister();
  return engine::Result::Ok;
}

void DLLUnRegister() { engine::NodeUnRegisterClass(plugins::ffmpeg::kVideoCodecClass); }
