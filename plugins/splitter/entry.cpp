// The plug-in's two exports: they register and unregister its container readers.
#include "engine/plugin.h"
#include "plugins/splitter/readers.h"

using engine::Result;

// Registers seven container readers with the engine, or none: the interface version is compared
// first, so a mismatch returns WrongVersion with nothing registered. DLLUnRegister takes the same
// seven classes out again, in the same order rather than in reverse.
extern "C" Result DLLRegister(int version) {
  if (version != engine::kInterfaceVersion) return Result::WrongVersion;
  for (void (*enter)() :
       {splitter::AsfRegister, splitter::AviRegister, splitter::WavRegister, splitter::Mp4Register,
        splitter::MpegRegister, splitter::NsvRegister, splitter::FlvRegister})
    enter();
  return Result::Ok;
}

extern "C" void DLLUnRegister() {
  for (void (*leave)() : {splitter::AsfUnregister, splitter::AviUnregister, splitter::WavUnregister,
                          splitter::Mp4Unregister, splitter::MpegUnregister,
                          splitter::NsvUnregister, splitter::FlvUnregister})
    leave();
}
