#include "tests/plugins/splitter/reference.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace testing_support {

engine::Ticks Reference::Ticks(int stream, int64_t dts) const {
  const engine::Fraction base = time_bases.at(stream);
  return engine::MulDiv64(dts, engine::kTicksPerSecond * base.numerator, base.denominator);
}

Reference ReadReference(const ClipFolder& folder, const std::filesystem::path& clip, int streams) {
  Reference reference;
  const auto crc =
      folder.Make("reference.crc", "-i '" + clip.string() + "' -map 0 -c copy -f framecrc");
  std::ifstream lines(crc);
  for (std::string line; std::getline(lines, line);) {
    int stream = 0, numerator = 0, denominator = 0;
    long long dts = 0, pts = 0, duration = 0;
    size_t size = 0;
    if (std::sscanf(line.c_str(), "#tb %d: %d/%d", &stream, &numerator, &denominator) == 3) {
      reference.time_bases[stream] = {numerator, denominator};
    } else if (line[0] != '#' && std::sscanf(line.c_str(), "%d, %lld, %lld, %lld, %zu", &stream,
                                             &dts, &pts, &duration, &size) == 5) {
      reference.packets[stream].push_back({dts, size, line.find("F=0x0") == std::string::npos});
    }
  }
  for (int stream = 0; stream < streams; ++stream) {
    reference.bytes[stream] = ReadAll(folder.Make(
        "stream" + std::to_string(stream) + ".data",
        "-i '" + clip.string() + "' -map 0:" + std::to_string(stream) + " -c copy -f data"));
  }
  return reference;
}

void ExpectSameAsReference(Opened& opened, const Reference& reference,
                           const std::map<int, StreamCheck>& checks) {
  std::map<int, std::vector<ReadPacket>> read;
  for (ReadPacket& packet : opened.Read()) read[packet.stream].push_back(std::move(packet));
  for (const auto& [stream, check] : checks) {
    SCOPED_TRACE("stream " + std::to_string(stream));
    std::vector<uint8_t> bytes;
    for (const ReadPacket& packet : read[stream]) {
      bytes.insert(bytes.end(), packet.data.begin(), packet.data.end());
    }
    EXPECT_TRUE(bytes == reference.bytes.at(stream));
    if (check.cutting == Cutting::Own) continue;
    const auto& expected = reference.packets.at(stream);
    const auto& packets = read[stream];
    ASSERT_EQ(packets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(packets[i].data.size(), expected[i].size) << i;
      if (check.keys) {
        EXPECT_EQ(packets[i].key, expected[i].key) << i;
      }
      const engine::Ticks gap = reference.Ticks(stream, expected[i].dts - expected[0].dts);
      EXPECT_NEAR(packets[i].time - packets[0].time, gap, 1) << i;
    }
  }
}

}  // namespace testing_support
