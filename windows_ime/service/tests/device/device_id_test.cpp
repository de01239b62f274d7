#include "device/device_id.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../settings/recording_log.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

EnvironmentLookup environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    const auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

bool is_lower_hex32(const std::string& text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class DeviceIdTest : public testdata::TempDirTest {
 protected:
  RecordingLog log_;
};

TEST_F(DeviceIdTest, StoredIdentifierIsKeptAsWritten) {
  const std::string digits = "0123456789abcdef0123456789ABCDEF";
  for (const std::string& content : {digits, digits + "\n", "  " + digits + " \r\n", digits}) {
    testdata::write_file(dir_ / "device.id", content);
    EXPECT_EQ(device_id_in(dir_, log_, environment({})).identifier, digits);
    // Read, never rewritten.
    EXPECT_EQ(testdata::read_file(dir_ / "device.id"), content);
  }
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(DeviceIdTest, MissingOrMalformedFileIsReplaced) {
  const std::string cases[] = {
      "",
      std::string(31, 'a'),
      std::string(33, 'a'),
      std::string(31, 'a') + "g",
      "0123456789abcdef 123456789abcdef",
      std::string(30, 'a') + "\xFF\xFF",
  };
  std::set<std::string> made;
  for (const std::string& content : cases) {
    testdata::write_file(dir_ / "device.id", content);
    const std::string identifier = device_id_in(dir_, log_, environment({})).identifier;
    EXPECT_TRUE(is_lower_hex32(identifier)) << identifier;
    EXPECT_EQ(testdata::read_file(dir_ / "device.id"), identifier);
    made.insert(identifier);
  }
  std::filesystem::remove(dir_ / "device.id");
  const std::string fresh = device_id_in(dir_, log_, environment({})).identifier;
  EXPECT_EQ(testdata::read_file(dir_ / "device.id"), fresh);
  made.insert(fresh);
  EXPECT_EQ(made.size(), std::size(cases) + 1);
  // The next call reads the one now stored.
  EXPECT_EQ(device_id_in(dir_, log_, environment({})).identifier, fresh);
}

TEST_F(DeviceIdTest, UnwritableFileWarnsAndEveryCallMakesAnother) {
  testdata::write_file(dir_ / "not-a-folder", "x");
  const auto data_dir = dir_ / "not-a-folder";
  const std::string first = device_id_in(data_dir, log_, environment({})).identifier;
  const std::string second = device_id_in(data_dir, log_, environment({})).identifier;
  EXPECT_TRUE(is_lower_hex32(first));
  EXPECT_NE(first, second);
  ASSERT_EQ(log_.lines.size(), 2u);
  for (const auto& [level, text] : log_.lines) {
    EXPECT_EQ(level, LogLevel::Warn);
    EXPECT_TRUE(text.starts_with("设备标识落盘失败（本次进程内仍可用）：")) << text;
  }
}

TEST_F(DeviceIdTest, DeviceNameFromTheEnvironment) {
  const struct {
    std::map<std::string, std::string> values;
    const char* name;
  } cases[] = {
      {{{"COMPUTERNAME", "DESK-1"}, {"HOSTNAME", "host"}}, "DESK-1"},
      {{{"HOSTNAME", "host"}}, "host"},
      {{}, "Windows PC"},
      {{{"COMPUTERNAME", "   "}, {"HOSTNAME", "host"}}, "Windows PC"},
      {{{"COMPUTERNAME", " spaced "}}, " spaced "},
      {{{"COMPUTERNAME", "\xFF"}, {"HOSTNAME", "host"}}, "host"},
      {{{"COMPUTERNAME", ""}, {"HOSTNAME", "host"}}, "Windows PC"},
  };
  for (const auto& c : cases) EXPECT_EQ(device_id_in(dir_, log_, environment(c.values)).name, c.name);
}

TEST(DeviceIdentifier, SameSeedTwiceGivesTwoIdentifiers) {
  // The thread's key moves after every use.
  const std::string a = make_device_identifier(42);
  const std::string b = make_device_identifier(42);
  EXPECT_TRUE(is_lower_hex32(a));
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tavn
