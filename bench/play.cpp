// Plays a clip to its end through the engine's real player into a desktop window, as the player
// dialog does: pictures arrive on the engine's thread, one waiting message asks for a repaint, and
// the paint copies the newest one. It prints the pictures shown and dropped; the caller measures
// the process's time and memory.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/context.h"
#include "platform/core/message_loop.h"
#include "platform/gui/screen.h"
#include "platform/gui/window.h"

namespace {

using engine::PlayerEvent;
using engine::PlayerParam;

constexpr platform::MessageId kPictureArrived = 0xB010;
constexpr platform::MessageId kPlayerNotify = 0xB011;
constexpr platform::MessageId kPlayerError = 0xB012;
/// The picture size that the benchmark compares, at the window's corner.
constexpr platform::Rect kVideoRect = platform::Rect::At({0, 0}, {640, 360});
constexpr engine::Area kVideo = {kVideoRect.left, kVideoRect.top, kVideoRect.width(),
                                 kVideoRect.height()};

class PlayWindow final : public platform::Window, public engine::PictureSink {
 public:
  explicit PlayWindow(std::string url) : url_(std::move(url)) {}

  int64_t shown() const { return shown_; }
  int64_t dropped() const { return dropped_; }
  bool failed() const { return failed_; }

 private:
  void OnOpen() override {
    const platform::Mailbox mailbox = this->mailbox();
    engine::PlayerListener listener{
        [mailbox](PlayerEvent event) {
          mailbox.Post({kPlayerNotify, static_cast<int>(event)});
        },
        [mailbox](int, std::u16string_view) { mailbox.Post({kPlayerError}); }};
    context_ = std::make_unique<engine::Context>(u"VEMLA\\PLAYBENCH", *this, std::move(listener));
    context_->player().SetViewport({kVideo, kVideo});
    context_->player().Open(url_);
  }

  void OnPaint(platform::Canvas& canvas) override {
    canvas.Fill(canvas.visible(), platform::kBlack);
    std::shared_ptr<const engine::Picture> picture;
    {
      std::lock_guard lock(picture_mutex_);
      picture = picture_;
    }
    if (!picture) return;
    const engine::Area& place = picture->place;
    canvas.Draw(platform::PixelView{picture->pixels, {place.width, place.height}, picture->pitch},
                {place.x, place.y});
  }

  void Show(std::shared_ptr<const engine::Picture> picture) override {
    {
      std::lock_guard lock(picture_mutex_);
      picture_ = std::move(picture);
    }
    mailbox().PostUnlessWaiting({kPictureArrived});
  }

  void OnMessage(const platform::Message& message) override {
    if (!context_) return;
    switch (message.id) {
      case kPictureArrived: return Invalidate(kVideoRect);
      case kPlayerError: failed_ = true; return Finish();
      case kPlayerNotify:
        if (static_cast<PlayerEvent>(message.value) == PlayerEvent::End) Finish();
        return;
      default: return;
    }
  }

  void Finish() {
    shown_ = context_->player().Get(PlayerParam::ShownPictures);
    dropped_ = context_->player().Get(PlayerParam::DroppedPictures);
    {
      std::lock_guard lock(picture_mutex_);
      picture_.reset();
    }
    context_.reset();
    EndModal(0);
  }

  std::string url_;
  std::unique_ptr<engine::Context> context_;
  std::mutex picture_mutex_;
  std::shared_ptr<const engine::Picture> picture_;
  int64_t shown_ = 0;
  int64_t dropped_ = 0;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: play-bench FILE\n");
    return 2;
  }
  platform::Screen screen;
  platform::Screen::SetOrientation(platform::Orientation::Turned);
  PlayWindow window(argv[1]);
  window.RunModal();
  std::printf("pictures shown %lld, dropped %lld\n", static_cast<long long>(window.shown()),
              static_cast<long long>(window.dropped()));
  return window.failed() ? 1 : 0;
}
