// A device whose profile a test fills in, and which remembers what it was asked to do.
#pragma once

#include <atomic>
#include <map>
#include <set>

#include "platform/core/device.h"

namespace testing_support {

/// Starts as a phone with nothing at all, not even an adapter.
class FakeDevice : public platform::Device {
 public:
  using Status = platform::ConnectionStatus;

  std::vector<platform::PhoneLine> phone_lines;
  std::vector<platform::NetworkAdapter> adapters;
  std::vector<platform::Destination> destinations;
  // The one answer for every address, whatever is asked.
  std::u16string destination_of_urls;
  // The transparent comparison lets Connect look up a string view without building a string.
  std::set<std::u16string, std::less<>> reachable_guids;
  std::vector<platform::ConnectionInfo> connections;
  std::map<std::u16string, platform::DialUpEntry, std::less<>> dial_up_entries;
  std::vector<platform::StorageCard> storage_cards;
  std::map<std::u16string, std::uint64_t> free_space;  ///< By path prefix; others are real.
  // Every held connection reads this live, so changing it changes the state of all of them at
  // once. It is atomic, as a test may set it while another thread asks.
  std::atomic<Status> held_status = Status::Connected;

  std::vector<std::u16string> attempts;
  std::vector<Status> reported_errors;
  // Goes up with each Held and down when it is destroyed, so 0 means that every connection was let
  // go.
  std::atomic<int> held_connections = 0;

  std::vector<platform::PhoneLine> PhoneLines() override { return phone_lines; }
  std::vector<platform::NetworkAdapter> Adapters() override { return adapters; }
  std::vector<platform::Destination> Destinations() override { return destinations; }
  std::u16string DestinationOf(std::u16string_view) override { return destination_of_urls; }
  std::vector<platform::ConnectionInfo> Connections() override { return connections; }
  std::vector<platform::StorageCard> StorageCards() override { return storage_cards; }
  void ReportConnectionError(Status status) override { reported_errors.push_back(status); }

  platform::ConnectionAttempt Connect(std::u16string_view guid, platform::ConnectionPriority,
                                      std::chrono::milliseconds) override {
    // Noted before the lookup, so refused attempts are listed as well, in the order of the calls.
    attempts.emplace_back(guid);
    if (!reachable_guids.contains(guid)) return {nullptr, Status::Disconnected};
    return {std::make_unique<Held>(*this), Status::Connected};
  }

  std::optional<platform::DialUpEntry> FindDialUpEntry(std::u16string_view name) override {
    const auto found = dial_up_entries.find(name);
    // The entry is wrapped so that both branches convert to one optional type; the caller gets a
    // copy.
    return found == dial_up_entries.end() ? std::nullopt : std::optional(found->second);
  }

  std::optional<std::uint64_t> FreeSpace(std::u16string_view folder) override {
    // The map is sorted and the first match wins, so a shorter prefix hides a longer one: with
    // "/a" and "/a/b" set, "/a/b/c" gets the bytes of "/a".
    for (const auto& [prefix, bytes] : free_space) {
      if (folder.starts_with(prefix)) return bytes;
    }
    return Device::FreeSpace(folder);
  }

 private:
  // Refers back to its device, which must therefore outlive every connection that it gave out.
  struct Held : platform::Connection {
    explicit Held(FakeDevice& owner) : device(owner) { ++device.held_connections; }
    ~Held() override { --device.held_connections; }
    platform::ConnectionStatus Status() const override { return device.held_status; }
    FakeDevice& device;
  };
};

/// Makes a fake the current device for as long as this lives.
class ScopedDevice {
 public:
  ScopedDevice() { platform::Device::Install(device_); }
  ScopedDevice(const ScopedDevice&) = delete;
  // Leaves no fake installed, not the one from before, so these can't be nested.
  ~ScopedDevice() { platform::Device::Install(nullptr); }

  FakeDevice* operator->() const { return device_.get(); }

 private:
  std::shared_ptr<FakeDevice> device_ = std::make_shared<FakeDevice>();
};

}  // namespace testing_support
