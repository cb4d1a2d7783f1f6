#include "platform/sound/sound_output.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {
namespace {

/// Frames that the device takes from the queue at a time: 23 ms at 44100 Hz, which is how finely
/// the queue's length, and so the player's clock, moves.
constexpr Uint16 kDeviceBlockFrames = 1024;

/// SDL's audio subsystem, started once and kept: starting it again costs as much as a device.
bool StartAudio() {
  static const bool started = [] {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    std::atexit(SDL_Quit);
    return ok;
  }();
  return started;
}

/// Runs `job` on a thread of SDL's own: SDL keeps an error text for each thread that it reports
/// to, and frees it only for its own threads.
template <class Job>
void OnSdlThread(Job& job) {
  SDL_Thread* thread = SDL_CreateThread(
      [](void* data) {
        (*static_cast<Job*>(data))();
        return 0;
      },
      "sound", &job);
  if (thread) SDL_WaitThread(thread, nullptr);
}

}  // namespace

std::unique_ptr<SoundOutput> SoundOutput::Open(Format wanted) {
  std::unique_ptr<SoundOutput> output;
  auto open = [&] { output = OpenHere(wanted); };
  OnSdlThread(open);
  return output;
}

std::unique_ptr<SoundOutput> SoundOutput::OpenHere(Format wanted) {
  if (!StartAudio()) return nullptr;
  SDL_AudioSpec desired{};
  desired.freq = wanted.sample_rate;
  desired.format = AUDIO_S16SYS;
  desired.channels = static_cast<Uint8>(wanted.channels);
  desired.samples = kDeviceBlockFrames;
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device == 0) return nullptr;
  return std::unique_ptr<SoundOutput>(new SoundOutput(device, {obtained.freq, obtained.channels}));
}

SoundOutput::~SoundOutput() { SDL_CloseAudioDevice(device_); }

void SoundOutput::SetPaused(bool paused) { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

void SoundOutput::Queue(std::span<const int16_t> samples) {
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size_bytes()));
}

int64_t SoundOutput::QueuedFrames() const {
  return SDL_GetQueuedAudioSize(device_) /
         (sizeof(int16_t) * static_cast<size_t>(format_.channels));
}

void SoundOutput::Clear() { SDL_ClearQueuedAudio(device_); }

}  // namespace platform
