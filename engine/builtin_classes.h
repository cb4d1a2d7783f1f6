// The classes that the engine brings itself, and what it knows of those that plug-ins bring.
#pragma once

#include <string_view>

#include "engine/fourcc.h"
#include "engine/node.h"

namespace engine {

/// Streams, formats, raw audio, codecs and the file stream.
void RegisterBuiltinClasses();

/// The engine's name, content types or extensions of a class, for those that don't add their own.
std::string_view BuiltinText(FourCC node_class, ClassText kind);

}  // namespace engine
