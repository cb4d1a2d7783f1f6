// Nodes are the engine's objects: streams, readers and codecs. A plug-in registers a class for each
// kind that it brings, and the engine makes nodes of those classes as the media needs them.
#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fourcc.h"
#include "engine/result.h"
#include "engine/slot.h"

namespace engine {

/// Takes metadata as "KEY=value". Empty when nobody listens.
using CommentTarget = std::function<void(std::u16string_view comment)>;

/// What the nodes of one medium see of whoever plays it.
struct Host {
  /// Asks a blocked call to fail at once. A seek cancels this way too and then puts a fresh token
  /// here, so look it up anew in every call, and stay usable after a cancelled one.
  std::stop_token stop;
  CommentTarget comments;
  std::function<void(int number, std::u16string_view text)> errors;
  /// Whether a stream should reopen by itself when the data connection has dropped.
  bool reconnect = true;
  /// Advanced option 53: spread an AVI file's pictures over the duration of its sound.
  bool fit_video_to_audio = false;
};

/// A class's struct derives from its family's base and holds all of its state; its destructor is
/// the class's delete function. The slots of a node are called one at a time.
struct Node {
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  virtual ~Node() = default;

  FourCC node_class = FourCC::None;
  const Host* host = nullptr;  ///< Set before the create functions run; outlives the node.
};

// The engine's own classes, from which those of the plug-ins descend.
constexpr FourCC kStreamClass = "STRM"_cc;
constexpr FourCC kFormatClass = "FMTB"_cc;
constexpr FourCC kRawAudioClass = "RAWA"_cc;
constexpr FourCC kCodecClass = "CODC"_cc;

template <class Struct>
std::unique_ptr<Node> NewInstance() {
  return std::make_unique<Struct>();
}

struct NodeClassDef {
  FourCC node_class;
  FourCC parent;
  int priority;  ///< Among classes that fit equally well, the highest is tried first.
  /// `NewInstance<Struct>`; none for a class that uses its parent's struct.
  std::unique_ptr<Node> (*instance)() = nullptr;
  /// Fills the slots. The ancestors' create functions have run before it.
  Slot<void(Node&)> create;
};

/// Replaces a class of the same name.
void NodeRegisterClass(const NodeClassDef& definition);
/// Removes the class with its descendants and their texts.
void NodeUnRegisterClass(FourCC node_class);

/// The descendants of `family`, highest priority first, else in the order of registration.
std::vector<FourCC> NodeEnumClass(FourCC family);

/// Null when the class or one of its ancestors isn't registered.
std::unique_ptr<Node> NodeCreate(FourCC node_class, const Host& host);

/// Also null when the class isn't of the family that `Base` stands for.
template <class Base>
std::unique_ptr<Base> NodeCreate(FourCC node_class, const Host& host) {
  std::unique_ptr<Node> node = NodeCreate(node_class, host);
  if (!dynamic_cast<Base*>(node.get())) return nullptr;
  return std::unique_ptr<Base>(static_cast<Base*>(node.release()));
}

enum class ClassText {
  Name = 0,
  ContentTypes = 1,  ///< "video/flv,video/x-flv"; for a codec "vcodec/flv1" or "acodec/0x0055".
  Extensions = 2,    ///< "flv:v;mp3:A", each with a type letter.
};

void StringAdd(FourCC node_class, ClassText kind, std::string_view text);
/// What the class has added, else what the engine knows of it, else nothing.
std::string StringGet(FourCC node_class, ClassText kind);

}  // namespace engine
