// A callback slot of a node: it holds a plain function whose first parameter is the node.
#pragma once

#include <functional>
#include <utility>

namespace engine {

template <class Signature>
class Slot;

/// The function may take the node as the struct of its own class, so that plug-ins need no casts:
///
///     Result FlvInit(CFlvFormat& flv);
///     void FlvCreate(CFlvFormat& flv) { flv.init = FlvInit; }
template <class Return, class Base, class... Arguments>
class Slot<Return(Base&, Arguments...)> {
 public:
  Slot() = default;

  template <class Derived>
  Slot(Return (*function)(Derived&, Arguments...))
      : call_([function](Base& node, Arguments... arguments) {
          return function(static_cast<Derived&>(node), std::forward<Arguments>(arguments)...);
        }) {}

  explicit operator bool() const { return static_cast<bool>(call_); }

  Return operator()(Base& node, Arguments... arguments) const {
    return call_(node, std::forward<Arguments>(arguments)...);
  }

 private:
  std::function<Return(Base&, Arguments...)> call_;
};

}  // namespace engine
