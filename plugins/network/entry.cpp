// The exports of the network plug-in.
#include "engine/plugin.h"
#include "plugins/network/http_stream.h"

engine::Result DLLRegister(int version) {
  // A version mismatch returns before HttpRegister runs, so no node class is registered and no
  // proxy table loaded.
  if (version != engine::kInterfaceVersion) return engine::Result::WrongVersion;
  plugins::network::HttpRegister();
  return engine::Result::Ok;
}

void DLLUnRegister() { plugins::network::HttpUnRegister(); }
