// The exports of the video decoders' plug-in.
#include <dlfcn.h>

#include "engine/plugin.h"
#include "plugins/ffmpeg/video_codec.h"

namespace {

/// libavcodec and the libraries that it brings keep allocations and threads of their own from the
/// moment that they load. Unloading them would orphan those, so the plug-in stays once loaded.
void StayLoaded() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&StayLoaded), &self) && self.dli_fname) {
    dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

}  // namespace

engine::Result DLLRegister(int version) {
  if (version != engine::kInterfaceVersion) return engine::Result::WrongVersion;
  StayLoaded();
  plugins::ffmpeg::FFmpegRegister();
  return engine::Result::Ok;
}

void DLLUnRegister() { engine::NodeUnRegisterClass(plugins::ffmpeg::kVideoCodecClass); }
