// The plug-in's two exports: they register and unregister its container readers.
#include "engine/plugin.h"
#include "plugins/splitter/readers.h"

using engine::Result;

extern "C" Result DLLRegister(int version) {
  if (version != engine::kInterfaceVersion) return Result::WrongVersion;
  for (void (*enter)() : {splitter::Mp4Register, splitter::FlvRegister}) enter();
  return Result::Ok;
}

extern "C" void DLLUnRegister() {
  for (void (*leave)() : {splitter::Mp4Unregister, splitter::FlvUnregister}) leave();
}
