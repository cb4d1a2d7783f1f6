#include "platform/core/message_loop.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

struct Timer::State {
  Clock::duration period;
  Clock::time_point due;
  Work tick;
  bool ticking = false;
};

namespace {

/// How long posted work may keep the pen and the painting waiting.
constexpr std::chrono::milliseconds kPostedWorkSlice{8};

class MessageLoop {
 public:
  void Post(Work work) {
    const std::scoped_lock lock(mutex_);
    posted_.push_back(std::move(work));
    WakeLocked();
  }

  void Call(const Work& work) {
    PendingCall call{work};
    std::unique_lock lock(mutex_);
    calls_.push_back(&call);
    WakeLocked();
    call_finished_.wait(lock, [&] { return call.finished; });
  }

  void Wake() {
    const std::scoped_lock lock(mutex_);
    WakeLocked();
  }

  void RunUntil(const Condition& done) {
    bool idle = false;
    while (!done()) {
      Wait(idle ? NextTimerDue() : Clock::now());
      idle = !ServeRound(done);
    }
  }

  void ServeCallsUntil(const Condition& done) {
    while (!done()) {
      if (!ServeCall()) WaitForWake(std::nullopt);
    }
  }

  void Install(InputSource* source) {
    const std::scoped_lock lock(mutex_);
    input_ = source;
  }

  void Watch(const std::shared_ptr<Timer::State>& timer) { timers_.push_back(timer); }
  void DestroyLater(std::shared_ptr<void> object) { doomed_.push_back(std::move(object)); }

 private:
  struct PendingCall {
    const Work& work;
    bool finished = false;
  };

  void WakeLocked() {
    woken_ = true;
    wake_.notify_one();
    if (input_) input_->Interrupt();
  }

  void WaitForWake(std::optional<Clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    const auto woken = [this] { return std::exchange(woken_, false); };
    if (deadline) {
      wake_.wait_until(lock, *deadline, woken);
    } else {
      wake_.wait(lock, woken);
    }
  }

  void Wait(std::optional<Clock::time_point> deadline) {
    input_ ? input_->Poll(deadline) : WaitForWake(deadline);
  }

  /// One input at most, so that the command which a tap posts is served before the next tap.
  /// Returns whether there was anything to do.
  bool ServeRound(const Condition& done) {
    bool served = ServeCall();
    if (!done()) served |= ServeInput();
    if (!done()) served |= ServePosted(done);
    if (!done()) served |= ServeTimer();
    return served;
  }

  bool ServeCall() {
    PendingCall* const call = TakeFirst(calls_);
    if (!call) return false;
    // The caller goes on before what the call doomed is destroyed: a destructor may wait for
    // the caller's own thread to end. The call is the caller's, so it is not touched after.
    Dispatch(call->work, [this, call] {
      const std::scoped_lock lock(mutex_);
      call->finished = true;
      call_finished_.notify_all();
    });
    return true;
  }

  bool ServeInput() { return input_ && Dispatch(input_->TakeInput()); }

  bool ServePosted(const Condition& done) {
    const auto slice_end = Clock::now() + kPostedWorkSlice;
    bool served = false;
    // One at least: judging a slow condition must not use up the slice by itself.
    while ((!served || Clock::now() < slice_end) && !done() && Dispatch(TakeFirst(posted_)))
      served = true;
    return served || Clock::now() >= slice_end;
  }

  bool ServeTimer() {
    const auto timer = NextTimer();
    if (!timer || timer->due > Clock::now()) return false;
    timer->ticking = true;
    Dispatch(timer->tick);
    timer->ticking = false;
    timer->due += timer->period;
    if (timer->due < Clock::now()) timer->due = Clock::now() + timer->period;
    return true;
  }

  /// `handled` runs once the handler has, before anything that it doomed is destroyed.
  bool Dispatch(const Work& handler, const Work& handled = {}) {
    if (!handler) return false;
    ++running_handlers_;
    handler();
    if (handled) handled();
    // Still counted as running here: a destructor may wait for a thread and so serve calls.
    while (running_handlers_ == 1 && !doomed_.empty()) std::exchange(doomed_, {});
    --running_handlers_;
    return true;
  }

  std::shared_ptr<Timer::State> NextTimer() {
    std::erase_if(timers_, [](const auto& timer) { return timer.expired(); });
    std::shared_ptr<Timer::State> next;
    for (const auto& watched : timers_) {
      const auto timer = watched.lock();
      if (!timer->ticking && (!next || timer->due < next->due)) next = timer;
    }
    return next;
  }

  std::optional<Clock::time_point> NextTimerDue() {
    const auto timer = NextTimer();
    return timer ? std::optional(timer->due) : std::nullopt;
  }

  template <class Item>
  Item TakeFirst(std::deque<Item>& queue) {
    const std::scoped_lock lock(mutex_);
    if (queue.empty()) return {};
    Item first = std::move(queue.front());
    queue.pop_front();
    return first;
  }

  // Shared with the other threads.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable call_finished_;
  bool woken_ = false;
  std::deque<PendingCall*> calls_;
  std::deque<Work> posted_;
  InputSource* input_ = nullptr;

  // The UI thread's own.
  std::vector<std::weak_ptr<Timer::State>> timers_;
  std::vector<std::shared_ptr<void>> doomed_;
  int running_handlers_ = 0;
};

MessageLoop& Loop() {
  // Never destroyed: work left in it at exit may hold objects whose libraries have shut down.
  static auto& loop = *new MessageLoop;
  return loop;
}

}  // namespace

bool OnUiThread() { return gettid() == getpid(); }

void PostToUiThread(Work work) { Loop().Post(std::move(work)); }

void RunOnUiThread(const Work& work) { OnUiThread() ? work() : Loop().Call(work); }

void RunLoopUntil(const Condition& done) {
  assert(OnUiThread());
  Loop().RunUntil(done);
}

void ServeCallsUntil(const Condition& done) {
  assert(OnUiThread());
  Loop().ServeCallsUntil(done);
}

void WakeUiThread() { Loop().Wake(); }

void DestroyLater(std::shared_ptr<void> object) { Loop().DestroyLater(std::move(object)); }

void Timer::Start(Clock::duration period, Work tick) {
  state_ = std::make_shared<State>(State{period, Clock::now() + period, std::move(tick)});
  Loop().Watch(state_);
}

void InputSource::Install(InputSource* source) { Loop().Install(source); }

}  // namespace platform
