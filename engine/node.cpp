// The class registry: one table for the whole process, which the plug-ins fill while they load.
#include "engine/node.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "engine/builtin_classes.h"

namespace engine {
namespace {

/// Deeper than any family goes, so that a class that names itself among its ancestors ends.
constexpr size_t kMaxClassDepth = 16;

struct ClassRecord {
  NodeClassDef definition;
  int order = 0;
};

// The mutex guards all the other fields. Texts have a map of their own, so one can be added before
// its class is registered.
struct Registry {
  std::mutex mutex;
  std::map<FourCC, ClassRecord> classes;
  std::map<std::pair<FourCC, ClassText>, std::string> texts;
  int next_order = 0;
  bool builtins_added = false;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// The engine's own classes are there before any plug-in asks for them.
Registry& Classes() {
  Registry& registry = TheRegistry();
  bool add = false;
  {
    std::lock_guard lock(registry.mutex);
    // The flag is set before the classes are added and the lock is released first, because
    // NodeRegisterClass comes back through here and takes the same mutex.
    add = !std::exchange(registry.builtins_added, true);
  }
  if (add) RegisterBuiltinClasses();
  return registry;
}

// Follows the parent links upwards. A class belongs to its own family, and since the comparison
// precedes the lookup, the family itself need not be registered.
bool DescendsFrom(const std::map<FourCC, ClassRecord>& classes, FourCC node_class, FourCC family) {
  for (size_t depth = 0; depth < kMaxClassDepth; ++depth) {
    if (node_class == family) return true;
    const auto found = classes.find(node_class);
    if (found == classes.end()) return false;
    node_class = found->second.definition.parent;
  }
  return false;
}

}  // namespace

void NodeRegisterClass(const NodeClassDef& definition) {
  Registry& registry = Classes();
  std::lock_guard lock(registry.mutex);
  // A class that is registered again gets a new order number and so moves behind others of equal
  // priority.
  registry.classes[definition.node_class] = {definition, registry.next_order++};
}

void NodeUnRegisterClass(FourCC node_class) {
  Registry& registry = Classes();
  std::lock_guard lock(registry.mutex);
  // Names are gathered before anything is erased: the walk to an ancestor needs the classes in
  // between, and erasing one early would hide its descendants.
  std::vector<FourCC> doomed;
  for (const auto& [name, record] : registry.classes) {
    if (DescendsFrom(registry.classes, name, node_class)) doomed.push_back(name);
  }
  for (const FourCC name : doomed) {
    registry.classes.erase(name);
    for (const ClassText kind : {ClassText::Name, ClassText::ContentTypes, ClassText::Extensions}) {
      registry.texts.erase({name, kind});
    }
  }
}

std::vector<FourCC> NodeEnumClass(FourCC family) {
  Registry& registry = Classes();
  std::lock_guard lock(registry.mutex);
  // The pointers stay good because the lock is held until the names are copied out.
  std::vector<const ClassRecord*> found;
  for (const auto& [name, record] : registry.classes) {
    if (name != family && DescendsFrom(registry.classes, name, family)) found.push_back(&record);
  }
  std::ranges::sort(found, [](const ClassRecord* a, const ClassRecord* b) {
    if (a->definition.priority != b->definition.priority) {
      return a->definition.priority > b->definition.priority;
    }
    return a->order < b->order;
  });
  std::vector<FourCC> names;
  for (const ClassRecord* record : found) names.push_back(record->definition.node_class);
  return names;
}

std::unique_ptr<Node> NodeCreate(FourCC node_class, const Host& host) {
  // The definitions are copied so that the create functions run without the lock. They may then
  // use the registry, and a class unregistered meanwhile does no harm to the chain.
  std::vector<NodeClassDef> chain;  // From the class up to its root.
  {
    Registry& registry = Classes();
    std::lock_guard lock(registry.mutex);
    for (FourCC name = node_class; name != FourCC::None && chain.size() < kMaxClassDepth;) {
      const auto found = registry.classes.find(name);
      if (found == registry.classes.end()) return nullptr;
      chain.push_back(found->second.definition);
      name = found->second.definition.parent;
    }
  }
  // The class nearest to the one asked for supplies the struct, so a class without an instance
  // function gets its parent's.
  const auto maker = std::ranges::find_if(chain, [](const NodeClassDef& d) { return d.instance; });
  if (maker == chain.end()) return nullptr;
  std::unique_ptr<Node> node = maker->instance();
  node->node_class = node_class;
  node->host = &host;
  // Runs from the root down, so that a class can replace slots that its ancestors have filled.
  for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
    if (step->create) step->create(*node);
  }
  return node;
}

void StringAdd(FourCC node_class, ClassText kind, std::string_view text) {
  Registry& registry = Classes();
  std::lock_guard lock(registry.mutex);
  registry.texts[{node_class, kind}] = std::string(text);
}

std::string StringGet(FourCC node_class, ClassText kind) {
  {
    Registry& registry = Classes();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.texts.find({node_class, kind});
    // An added text wins even when it is empty.
    if (found != registry.texts.end()) return found->second;
  }
  return std::string(BuiltinText(node_class, kind));
}

}  // namespace engine
