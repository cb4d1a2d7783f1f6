/*
 * Finds the plug-in folder from the path of the library that holds this code, loads and registers
 * each plug-in there, and undoes this in reverse order.
 */
#include "engine/plugin_set.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "engine/plugin.h"

namespace engine {
void NodeRegisterClassAddress();

namespace {

std::filesystem::path PluginFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&NodeRegisterClassAddress), &info) || !info.dli_fname)
    return {};
  return std::filesystem::path(info.dli_fname).parent_path() / "plugins";
}

}  // namespace

// Empty because only its address is used, for dladdr to find this library by.
void NodeRegisterClassAddress() {}

PluginSet::PluginSet() {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // A missing folder sets `error` and gives an empty walk, so the set has no plug-ins.
  for (const auto& entry : std::filesystem::directory_iterator(PluginFolder(), error)) {
    if (entry.path().extension() == ".so") files.push_back(entry.path());
  }
  std::ranges::sort(files);
  for (const std::filesystem::path& file : files) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) continue;
    auto* enter = reinterpret_cast<Result (*)(int)>(dlsym(handle, "DLLRegister"));
    auto* leave = reinterpret_cast<void (*)()>(dlsym(handle, "DLLUnRegister"));
    if (!enter || !leave || enter(kInterfaceVersion) != Result::Ok) {
      dlclose(handle);
      continue;
    }
    libraries_.push_back({handle, leave});
  }
}

PluginSet::~PluginSet() {
  for (auto library = libraries_.rbegin(); library != libraries_.rend(); ++library) {
    // Must come before dlclose, which may unmap the function's code.
    library->unregister();
    dlclose(library->handle);
  }
}

}  // namespace engine
