// The texts of the errors that the user is told of.
#include "engine/errors.h"

#include "platform/core/text.h"

namespace engine {
namespace {

// The last character matters: ShowError completes a text that ends in a full-width colon with the
// subject, and leaves the others as they are.
std::u16string_view ResultText(Result error) {
  switch (error) {
    case Result::OpenFailed: return u"无法打开视频：";
    case Result::MmsFailed: return u"无法连接流媒体服务器：";
    case Result::HttpFailed: return u"网络请求失败：";
    case Result::Unauthorized: return u"服务器拒绝访问，需要验证身份。";
    case Result::NotSupported: return u"不支持这种视频格式。";
    case Result::BadData: return u"视频文件已损坏，无法播放。";
    case Result::NoMemory: return u"内存不足，无法播放。";
    case Result::EndOfData: return u"视频中没有可以播放的内容。";
    default: return u"播放失败。";
  }
}

std::u16string_view FormatErrorText(FormatError error) {
  switch (error) {
    case FormatError::AviIndexUnusable: return u"AVI文件的索引已损坏，无法定位。";
    case FormatError::MpegScrambled: return u"这个MPEG文件已加密，无法播放。";
    case FormatError::Mp4MixedDescriptions: return u"这个MP4文件的轨道混用多种编码，无法播放。";
  }
  // Reached only by a value that is none of the enumerators.
  return u"播放失败。";
}

// Both forms of ShowError end here, so the checks for a stopped host and for a missing handler
// hold for each.
void Report(const Host& host, int number, std::u16string_view text) {
  if (host.stop.stop_requested() || !host.errors) return;
  host.errors(number, text);
}

}  // namespace

void ShowError(const Host& host, Result error, std::string_view subject) {
  std::u16string text(ResultText(error));
  if (text.ends_with(u'：')) {
    if (subject.empty()) {
      // Without a subject the colon would lead to nothing, so "网络请求失败：" becomes "网络请求失败。".
      text.back() = u'。';
    } else {
      // The subject is UTF-8 and the message UTF-16, so it is converted before it is appended.
      text += platform::FromUtf8(subject);
    }
  }
  Report(host, static_cast<int>(error), text);
}

void ShowError(const Host& host, FormatError error) {
  Report(host, static_cast<int>(error), FormatErrorText(error));
}

}  // namespace engine
