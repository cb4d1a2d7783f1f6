// The exports of the MPEG audio plug-in.
#include "engine/plugin.h"
#include "plugins/libmad/mad_codec.h"
#include "plugins/libmad/mp3_format.h"

// Another interface version is turned away before anything is registered, so a refusal leaves
// neither class behind for DLLUnRegister to take out.
engine::Result DLLRegister(int version) {
  if (version != engine::kInterfaceVersion) return engine::Result::WrongVersion;
  plugins::mad::MadRegister();
  plugins::mad::Mp3FormatRegister();
  return engine::Result::Ok;
}

void DLLUnRegister() {
  engine::NodeUnRegisterClass(plugins::mad::kMadCodecClass);
  engine::NodeUnRegisterClass(plugins::mad::kMp3FormatClass);
}
