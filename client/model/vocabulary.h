// The platform's everyday names, which the whole client uses without their namespace.
#pragma once

#include "platform/core/bytes.h"
#include "platform/core/format.h"
#include "platform/core/text.h"

namespace vemla {

using platform::AsBytes;
using platform::AsChars;
using platform::Bytes;
using platform::ByteView;
using platform::CodePage;
using platform::Decode;
using platform::Encode;
using platform::Format;
using platform::FromUtf8;
using platform::LeadingInteger;
using platform::NonEmpty;
using platform::OptionalText;
using platform::OrEmpty;
using platform::ToUtf8;

}  // namespace vemla
