#include "platform/core/settings.h"

#include <cstdlib>

#include "platform/core/text.h"

namespace platform {
namespace {

std::u16string TextSetting(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return FromUtf8(value ? value : fallback);
}

Command CommandSetting(const char* name, const char* fallback = "") {
  return Split(TextSetting(name, fallback), u" ");
}

std::filesystem::path Home() {
  constexpr std::pair<const char*, const char*> kCandidates[] = {
      {"VEMLA_HOME", ""}, {"XDG_DATA_HOME", "/vemla"}, {"HOME", "/.local/share/vemla"}};
  for (const auto& [variable, below] : kCandidates) {
    const char* folder = std::getenv(variable);
    if (folder && *folder) return std::filesystem::absolute(std::string(folder) + below);
  }
  return std::filesystem::absolute("vemla");
}

Settings FromEnvironment() {
  return {
      .home = Home(),
      .api_host = TextSetting("VEMLA_API_HOST", "127.0.0.1:8686"),
      .web_site = TextSetting("VEMLA_WEB_SITE", "http://www.vemla.example"),
      .mobile_site = TextSetting("VEMLA_MOBILE_SITE", "http://m.vemla.example"),
      .agreement_page = TextSetting("VEMLA_AGREEMENT_PAGE", "http://m.vemla.example/agreement"),
      .support_phone = TextSetting("VEMLA_SUPPORT_PHONE", "400-000-0000"),
      .support_email = TextSetting("VEMLA_SUPPORT_EMAIL", "help@vemla.example"),
      .package_key = TextSetting("VEMLA_PACKAGE_KEY"),
      .cdma_wap_user = TextSetting("VEMLA_CDMA_WAP_USER", "ctwap@carrier.example"),
      .cdma_net_user = TextSetting("VEMLA_CDMA_NET_USER", "ctnet@carrier.example"),
      .browser = CommandSetting("VEMLA_BROWSER", "xdg-open"),
      .messaging = CommandSetting("VEMLA_MESSAGING"),
      .camera = CommandSetting("VEMLA_CAMERA"),
      .installer = CommandSetting("VEMLA_INSTALLER", "xdg-open"),
      .connection_report = CommandSetting("VEMLA_CONNECTION_REPORT"),
  };
}

Settings& HeldSettings() {
  static Settings settings = FromEnvironment();
  return settings;
}

}  // namespace

const Settings& ReadSettings() { return HeldSettings(); }

void ChangeSettings(const std::function<void(Settings&)>& change) { change(HeldSettings()); }

}  // namespace platform
