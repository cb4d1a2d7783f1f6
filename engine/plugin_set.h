// Loads the plug-ins and keeps their classes registered.
#pragma once

#include <vector>

namespace engine {

/// Every library in the folder `plugins` beside the engine's own, in the order of their names.
/// There is one set at a time, and it must outlive the nodes of its classes. A library that won't
/// load is left out.
class PluginSet {
 public:
  PluginSet();
  PluginSet(const PluginSet&) = delete;
  PluginSet& operator=(const PluginSet&) = delete;
  ~PluginSet();

 private:
  struct Library {
    void* handle;
    void (*unregister)();
  };
  std::vector<Library> libraries_;
};

}  // namespace engine
