// Metadata for the host, and the conversions that make UTF-16 comments out of a file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/block_ref.h"
#include "engine/node.h"

namespace engine {

/// Delivers "KEY=value", when somebody listens.
void SendComment(const CommentTarget& target, std::u16string_view comment);

enum class CommentCode { Title = 272, Author = 277, Copyright = 278 };

/// The key without its "=": "TITLE".
std::u16string_view PlayerComment(CommentCode code);

/// "CHAPTER01NAME=".
std::u16string ChapterNameKey(int number);
/// "CHAPTER01=00:01:30.500" for a chapter that starts at `time / divisor` milliseconds.
std::u16string BuildChapter(int number, int64_t time, int64_t divisor);

/// Empty for an index that names no genre.
std::u16string_view ID3v1_Genre(int index);

// Both end at the first zero byte.
std::u16string Utf8ToText(Bytes bytes);
std::u16string AnsiToText(Bytes bytes);

}  // namespace engine
