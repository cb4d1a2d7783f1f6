// Everything that a deployment may choose, read once from the VEMLA_* environment variables. The
// README's table lists them.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {

/// A program and its first arguments; empty when there is no such program.
using Command = std::vector<std::u16string>;

struct Settings {
  std::filesystem::path home;

  std::u16string api_host;  ///< host:port
  std::u16string web_site;
  std::u16string mobile_site;
  std::u16string agreement_page;
  std::u16string support_phone;
  std::u16string support_email;
  std::u16string package_key;  ///< The Ed25519 key that signs upgrades, in hex; empty for none.

  // The dial-up user names by which the CDMA carrier's two services are told apart.
  std::u16string cdma_wap_user;
  std::u16string cdma_net_user;

  Command browser;
  Command messaging;
  Command camera;
  Command installer;
  Command connection_report;
};

/// The settings, read from the environment at the first call and held from then on, so that
/// every path and address of a run agrees.
const Settings& ReadSettings();

/// Changes the held settings: the one way for a test to give a case its own home, service and
/// programs. Call it only while no other thread uses them, since they are read without a lock.
void ChangeSettings(const std::function<void(Settings&)>& change);

}  // namespace platform
