/*
 * Plays one video in a modal window: PlayVideo turns the screen and runs a CPlayerDlg, which
 * creates the engine, opens the medium from a timer and lays out picture and control bar. The
 * engine's callbacks post messages, and OnMessage acts on them while an engine still exists;
 * pictures pass through a slot under a mutex. In the other direction, bar commands and slider
 * releases become engine parameters. ClosePlayer and the destructor share closed_, so ShutDown
 * sends the statistic, destroys the engine and stops the timers once.
 */
#include "client/player/player_dialog.h"

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include "client/model/data_center.h"
#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/player/player_bar.h"
#include "client/player/player_messages.h"
#include "client/ui/skin_files.h"
#include "client/ui/ui_messages.h"
#include "engine/context.h"
#include "platform/core/format.h"
#include "platform/core/message_loop.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

using engine::PlayerEvent;
using engine::PlayerParam;
using namespace std::chrono_literals;

/// A new picture waits to be shown. Only the newest counts, so one message stands for many.
constexpr platform::MessageId kPictureArrived = 0xB010;

constexpr std::u16string_view kEngineName = u"VEMLAMOBILE\\PLAYER";
/// A seek goes to this many parts of the duration, whatever the slider's range.
constexpr int kSeekParts = 30000;
// In bytes: a buffer of 1024 KB holds 32 such blocks.
constexpr int kBufferBlock = 32768;

constexpr engine::Area ToArea(const Rect& rect) {
  return {rect.left, rect.top, rect.width(), rect.height()};
}

/// The engine's texts are Chinese: it is told so where it looks for its language.
void WritePlayerLanguage() {
  // The first letter sits in the lowest byte, which gives 0x5F534843.
  constexpr std::uint32_t kChinese = 'C' | 'H' << 8 | 'S' << 16 | '_' << 24;
  (void)platform::Registry(u"Software\\VEMLAMOBILE\\PLAYER\\PLAT").Write(u"16", kChinese);
}

/// What the engine opens: an address as it stands, a device path where it lies on this machine.
std::string EngineAddress(const std::u16string& url) {
  // Without "://" the text is taken for a device path; one that HostPath can't map goes to the
  // engine unchanged, as UTF-8.
  if (url.find(u"://") == std::u16string::npos) {
    if (const auto file = platform::HostPath(url)) return file->string();
  }
  return platform::ToUtf8(url);
}

// Drops the sign and the fraction: 1.9 seconds and -1.9 seconds both give 1.
std::uint32_t SecondsOf(engine::Ticks ticks) {
  return static_cast<std::uint32_t>(std::llabs(ticks) / engine::kTicksPerSecond);
}

class CPlayerDlg final : public platform::Window, public engine::PictureSink {
 public:
  CPlayerDlg(std::u16string title, std::u16string url, PlayerMode mode,
             platform::OptionalText duration, const PlayerMessage& show_message)
      : title_(std::move(title)),
        url_(std::move(url)),
        duration_text_(std::move(duration)),
        mode_(mode),
        show_message_(show_message) {
    // Written before StartEngine creates the context. A failed write is ignored.
    WritePlayerLanguage();
  }
  // A player that the quitting program never opened still tells the service.
  ~CPlayerDlg() override {
    // ClosePlayer sets the same flag, so a player that closed normally isn't shut down twice.
    if (!std::exchange(closed_, true)) ShutDown();
  }

 private:
  bool online() const { return mode_ != PlayerMode::LocalFile; }
  // Null before StartEngine and again after OnError or ShutDown, so code that a timer, a key or a
  // window event can reach tests it first.
  engine::Player* player() { return context_ ? &context_->player() : nullptr; }

  Rect Place(Size screen) const override {
    return video_only_ ? Rect::At({}, screen) : Window::Place(screen);
  }

  void OnOpen() override {
    SetTitle(title_);
    bar_.Create(*this);
    bar_.LoadBackground(SkinFile(u"PlaybarBk.png"));
    // The slider stays disabled until OpenMedia knows the mode; a seek has no medium to act on
    // before that.
    bar_.GetSeekTumbler().SetState(ElementState::Disabled);
    LayoutVideo();
    StartEngine();
    // The open waits for the first round of the loop, so that the window is seen first.
    open_timer_.Start(0ms, [this] {
      // Stopped first, so that this timer can't open the medium a second time.
      open_timer_.Stop();
      OpenMedia();
    });
  }

  void StartEngine() {
    // The callbacks hold a copy of the mailbox instead of the dialog, and so touch none of its
    // members from the engine's threads. The error text arrives as a view and is copied, because
    // the message is read after the callback has returned.
    const platform::Mailbox mailbox = this->mailbox();
    engine::PlayerListener listener{
        [mailbox](PlayerEvent event) {
          mailbox.Post({WM_PLAYER_NOTIFY, static_cast<int>(event)});
        },
        [mailbox](int number, std::u16string_view text) {
          mailbox.Post({WM_PLAYER_ERROR, number, 0, std::make_shared<std::u16string>(text)});
        }};
    context_ = std::make_unique<engine::Context>(kEngineName, *this, std::move(listener));
    // The layout in OnOpen ran without a player; this one gives the new engine its viewport.
    LayoutVideo();
    // Volume and mute are read from the engine, so the bar starts with the values that are really
    // in force.
    bar_.SetVolume(static_cast<std::uint32_t>(player()->Get(PlayerParam::Volume)));
    bar_.SetMuteState(player()->Get(PlayerParam::Mute) ? MuteFace::VoiceOff : MuteFace::VoiceOn);
  }

  void OpenMedia() {
    if (!player()) return;
    engine::Ticks duration = engine::kNoTime;
    if (duration_text_) {
      // The text is cut to whole seconds, then widened to 64 bits before the multiplication:
      // "90500" gives 90 seconds, passed on as 90000 ms. Text that yields 0 counts as no length at
      // all.
      duration = engine::MillisecondsToTicks(DurationSeconds(*duration_text_) * std::int64_t{1000});
    }
    player()->Open(EngineAddress(url_), duration > 0 ? duration : engine::kNoTime);
    bar_.GetSeekTumbler().SetState(mode_ == PlayerMode::Fetched ? ElementState::Disabled
                                                                : ElementState::Normal);
    // Ends the wait cursor that PlayVideo switched on.
    platform::Screen::SetWaitCursor(false);
    if (online()) {
      // Clears the text at once; the timer then writes a new percentage each second until ShutDown
      // stops it.
      bar_.SetBufferingText(std::nullopt);
      buffering_timer_.Start(1s, [this] { ShowBuffering(); });
    }
  }

  /// The medium is open: its length and the bar's face. Playback has started by itself.
  void OnOpened() {
    ShowTotalTime();
    bar_.SetPlayState(PlayFace::Pause);
    LayoutVideo();
  }

  void ShowTotalTime() {
    // The caller's length wins over the engine's, even when its text parses to 0.
    total_seconds_ = duration_text_ ? DurationSeconds(*duration_text_)
                                    : SecondsOf(player()->Get(PlayerParam::Duration));
    bar_.SetTotalTime(total_seconds_);
  }

  void UpdatePosition() {
    elapsed_seconds_ = SecondsOf(player()->Get(PlayerParam::Position));
    bar_.SetElapsedTime(elapsed_seconds_);
    // A container that states no length is measured as it is read.
    if (total_seconds_ == 0 && !duration_text_) ShowTotalTime();
  }

  void OnPlayState() {
    const bool playing = player()->Get(PlayerParam::Play) != 0;
    bar_.SetPlayState(playing ? PlayFace::Pause : PlayFace::Play);
    // Stopped on every change, so a pause ends the polling. In Fetched mode playback starts it
    // again and the position is read once a second; in the other modes it is refreshed by the
    // engine's Position events alone.
    position_timer_.Stop();
    if (playing && mode_ == PlayerMode::Fetched) {
      position_timer_.Start(1s, [this] {
        if (player()) UpdatePosition();
      });
    }
  }

  void ShowBuffering() {
    if (!player()) return;
    bar_.SetBufferingText(BufferingText(static_cast<int>(player()->Get(PlayerParam::BufferSize)),
                                        static_cast<int>(player()->Get(PlayerParam::BufferFill))));
  }

  // The bar takes the bottom kHeight rows and the video the rest. The engine gets both the area
  // above the bar and the whole client area, so it has to be told again after each change of size.
  void LayoutVideo() {
    const Rect client = ClientRect();
    bar_.SetRect({client.left, client.bottom - CPlayerBar::kHeight, client.right, client.bottom});
    video_ = {client.left, client.top, client.right, client.bottom - CPlayerBar::kHeight};
    if (player()) player()->SetViewport({ToArea(video_), ToArea(client)});
  }

  /// With the bar below the title bar, or the video over the whole screen.
  void SetVideoOnly(bool video_only) {
    // The flag changes before Reposition and Invalidate because Place and OnPaint read it.
    video_only_ = video_only;
    bar_.SetVisible(!video_only);
    if (player()) player()->Set(PlayerParam::FullScreen, video_only ? 1 : 0);
    Reposition();
    Invalidate();
  }

  // Doesn't test the player: OnKey and OnMessage have done so before they get here.
  void TogglePlay() { player()->Set(PlayerParam::Play, player()->Get(PlayerParam::Play) ? 0 : 1); }

  /// The video is hidden or the user has turned away: it waits for the user to resume it.
  void PauseHidden() {
    if (!player()) return;
    // Covered is set just when something was playing, so a second call, for instance a loss of
    // focus after a cover, finds Play at 0 and leaves the engine alone.
    if (player()->Get(PlayerParam::Play)) {
      player()->Set(PlayerParam::Covered, 1);
      player()->Set(PlayerParam::Play, 0);
    }
    // Brings the bar back, so that the user finds the play button on return.
    SetVideoOnly(false);
  }

  void OnResize() override { LayoutVideo(); }

  void OnPaint(Canvas& canvas) override {
    canvas.Fill(canvas.visible(), platform::kBlack);
    std::shared_ptr<const engine::Picture> picture;
    {
      // The lock is held just long enough to copy the pointer. The copy keeps this picture alive
      // while it is drawn, even if Show puts a newer one in its place meanwhile.
      std::lock_guard lock(picture_mutex_);
      picture = picture_;
    }
    if (picture) {
      const engine::Area& place = picture->place;
      canvas.Draw(platform::PixelView{picture->pixels, {place.width, place.height}, picture->pitch},
                  {place.x, place.y});
    }
    if (!video_only_) bar_.Draw(canvas);
  }

  void Show(std::shared_ptr<const engine::Picture> picture) override {
    {
      // The picture is stored before the message is posted; in the other order the repaint could
      // still find the old one.
      std::lock_guard lock(picture_mutex_);
      picture_ = std::move(picture);
    }
    mailbox().PostUnlessWaiting({kPictureArrived});
  }

  // A tap while the bar is hidden just brings it back, whatever it hits. With the bar shown, a tap
  // on it goes to its controls, and one elsewhere gives the video the whole screen.
  void OnPenDown(const PenEvent& pen) override {
    if (!bar_.IsVisible()) {
      SetVideoOnly(false);
    } else if (bar_.HitTest(pen.point)) {
      bar_.OnPenDown(pen);
    } else {
      SetVideoOnly(true);
    }
  }
  // Moves and pen ups go to the bar wherever the pen is, so a slider drag that leaves the bar can
  // still end.
  void OnPenMove(const PenEvent& pen) override { bar_.OnPenMove(pen); }
  void OnPenUp(const PenEvent& pen) override { bar_.OnPenUp(pen); }

  void OnKey(platform::Key key) override {
    if (key == platform::Key::Escape) return ClosePlayer(0);
    // Any key but Escape switches between play and pause.
    if (player()) TogglePlay();
  }
  void OnQuit() override { ClosePlayer(0); }

  void OnCoverChanged(bool covered) override {
    if (covered) {
      PauseHidden();
    } else if (player()) {
      // Clears the mark but leaves Play at 0: the video stays paused until the user resumes it.
      player()->Set(PlayerParam::Covered, 0);
    }
  }
  void OnFocusChanged(bool focused) override {
    if (!focused) return PauseHidden();
    if (player()) player()->Set(PlayerParam::Covered, 0);
  }

  void OnMessage(const platform::Message& message) override {
    // Handled before the test for a player, so the user can leave even without an engine.
    if (message.id == WM_SKIN_COMMAND && message.value == CMD_PLAYER_RETURN) return ClosePlayer(0);
    // What the engine's threads posted before the close belongs to nobody.
    if (!player()) return;
    switch (message.id) {
      // With the bar shown, a new picture repaints the video's area and leaves the bar alone.
      case kPictureArrived: return Invalidate(video_only_ ? ClientRect() : video_);
      case WM_PLAYER_NOTIFY: return OnNotify(static_cast<PlayerEvent>(message.value));
      case WM_PLAYER_ERROR: return OnError(message.payload.As<std::u16string>());
      case WM_TUMBLER_PRESSED:
        // Marks the drag until OnTumblerReleased clears it. A press on the volume slider needs
        // nothing; its value is taken on release.
        if (message.value == CPlayerTumbler::kSeek) player()->Set(PlayerParam::Seeking, 1);
        return;
      case WM_TUMBLER_RELEASED: return OnTumblerReleased(message.value, message.detail);
      case WM_SKIN_COMMAND: return OnCommand(message.value);
      default: return;
    }
  }

  void OnNotify(PlayerEvent event) {
    switch (event) {
      case PlayerEvent::Opened: return OnOpened();
      case PlayerEvent::Position: return UpdatePosition();
      case PlayerEvent::PlayState: return OnPlayState();
      case PlayerEvent::End: return ClosePlayer(0);
    }
  }

  void OnError(const std::shared_ptr<std::u16string>& text) {
    // The engine stops first, so that nothing of it arrives while the message is shown.
    SendStatistic();
    // From here player() is null, so OnMessage drops what the engine had already posted, even if
    // the message box runs a loop of its own.
    context_.reset();
    if (text && !text->empty() && show_message_) show_message_(*this, *text);
    ClosePlayer(-1);
  }

  void OnTumblerReleased(int id, int position) {
    if (id == CPlayerTumbler::kVolume) return player()->Set(PlayerParam::Volume, position);
    if (id != CPlayerTumbler::kSeek) return;
    // An empty range would divide by zero. The seek is then skipped, but Seeking is still cleared
    // below.
    if (const std::uint32_t range = bar_.GetSeekTumbler().GetRange(); range != 0) {
      // Position 150 in a range of 600 gives 7500 of 30000 parts, a quarter of the length. The
      // product is formed in 64 bits, so a large position can't overflow it.
      player()->Seek({std::int64_t{position} * kSeekParts / range, kSeekParts});
    }
    player()->Set(PlayerParam::Seeking, 0);
  }

  void OnCommand(int command) {
    switch (command) {
      case CMD_PLAYER_PLAY:
      // Both commands toggle: the engine's own state decides, not which face the bar showed.
      case CMD_PLAYER_PAUSE: return TogglePlay();
      case CMD_PLAYER_STOP:
        player()->Stop();
        // The statistic reads this value, so a close straight after a stop reports 0.
        elapsed_seconds_ = 0;
        return bar_.SetElapsedTime(0);
      case CMD_PLAYER_MUTE:
      case CMD_PLAYER_UNMUTE: {
        const bool mute = command == CMD_PLAYER_MUTE;
        player()->Set(PlayerParam::Mute, mute ? 1 : 0);
        return bar_.SetMuteState(mute ? MuteFace::VoiceOff : MuteFace::VoiceOn);
      }
      default: return;
    }
  }

  /// Tells the service how far the user watched an online video, once, opened or not.
  void SendStatistic() {
    if (!online() || statistic_sent_) return;
    // Set before the request goes out, since OnError sends the statistic and then reaches
    // ShutDown, which asks for it again.
    statistic_sent_ = true;
    // The time goes into the data center first because the builder is handed nothing but the
    // request. It is in milliseconds: 95 seconds become 95000.
    CDataCenter::GetInstance().video_detail.play_stat.play_time =
        static_cast<int>(elapsed_seconds_ * 1000);
    CRequestInfo request;
    BuildPlayStatRequest(request);
    CRequestManager& requests = CRequestManager::GetInstance();
    requests.SetRequest(request);
    requests.StartRequest();
  }

  /// Runs once, however it is reached.
  void ClosePlayer(int code) {
    if (std::exchange(closed_, true)) return;
    platform::Screen::SetWaitCursor(true);
    // The engine is gone before the modal loop is told to end; the wait cursor covers the time
    // that takes.
    ShutDown();
    EndModal(code);
    platform::Screen::SetWaitCursor(false);
  }

  void ShutDown() {
    // Also reached from the destructor, so it must work when the window never opened and there is
    // no engine or running timer.
    SendStatistic();
    context_.reset();
    open_timer_.Stop();
    buffering_timer_.Stop();
    position_timer_.Stop();
    bar_.SetBufferingText(std::nullopt);
  }

  std::u16string title_;
  std::u16string url_;
  platform::OptionalText duration_text_;
  PlayerMode mode_;
  // A reference, not a copy: the caller's function must outlive the dialog.
  const PlayerMessage& show_message_;

  CPlayerBar bar_;
  // Stays the area above the bar even while the video fills the screen, which is why OnMessage
  // chooses between the two.
  Rect video_;
  bool video_only_ = false;
  std::uint32_t elapsed_seconds_ = 0;
  std::uint32_t total_seconds_ = 0;
  bool statistic_sent_ = false;
  bool closed_ = false;
  platform::Timer open_timer_;
  platform::Timer buffering_timer_;
  platform::Timer position_timer_;

  // Guards picture_ alone, between Show and OnPaint.
  std::mutex picture_mutex_;
  std::shared_ptr<const engine::Picture> picture_;
  /// Last, so that the engine stops before the rest goes.
  std::unique_ptr<engine::Context> context_;
};

}  // namespace

std::u16string BufferingText(int buffer_kilobytes, int filled_blocks) {
  // 1024 KB make 32 blocks, so 8 filled blocks read 25.0%. More filled blocks than the buffer
  // holds are capped at 100%, and a buffer smaller than one block gives 0%.
  const int blocks = static_cast<int>(std::int64_t{buffer_kilobytes} * 1024 / kBufferBlock);
  const float percent =
      blocks != 0 ? static_cast<float>(std::min(filled_blocks, blocks) * 100.0) / blocks : 0.0F;
  return platform::Format(u"缓冲%2.1f%%", static_cast<double>(percent));
}

std::uint32_t DurationSeconds(std::u16string_view milliseconds) {
  std::uint64_t value = 0;
  for (const char16_t c : milliseconds) {
    if (c < u'0' || c > u'9') break;
    // The cap keeps the next multiplication by ten within 64 bits and the final quotient within
    // 32. Reading stops at the first character that isn't a digit: "2500ms" gives 2, "-5" gives 0.
    value = std::min<std::uint64_t>(value * 10 + (c - u'0'), UINT32_MAX * std::uint64_t{1000});
  }
  return static_cast<std::uint32_t>(value / 1000);
}

int PlayVideo(const platform::OptionalText& title, const platform::OptionalText& url,
              PlayerMode mode, const platform::OptionalText& duration,
              const PlayerMessage& show_message) {
  // Checked before the screen is touched, so a refused call leaves orientation and cursor as they
  // were.
  if (!url || url->empty()) return -1;
  platform::Screen::SetWaitCursor(true);
  platform::Screen::SetOrientation(platform::Orientation::Turned);
  int result = 0;
  {
    // The inner block destroys the dialog, and the engine with it, before the memory is trimmed.
    CPlayerDlg dialog(title.value_or(u""), *url, mode, duration, show_message);
    result = dialog.RunModal();
  }
  // The player's threads have ended, but the allocator keeps what they freed in their arenas for
  // threads to come; without this each play would leave the process a little larger.
  malloc_trim(0);
  platform::Screen::SetWaitCursor(false);
  return result;
}

}  // namespace vemla
