// The exports of the MPEG audio plug-in.
#include "engine/plugin.h"
#include "plugins/libmad/mad_codec.h"

engine::Result DLLRegister(int version) {
  if (version != engine::kInterfaceVersion) return engine::Result::WrongVersion;
  plugins::mad::MadRegister();
  return engine::Result::Ok;
}

void DLLUnRegister() { engine::NodeUnRegisterClass(plugins::mad::kMadCodecClass); }
