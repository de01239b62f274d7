// SPDX-License-Identifier: Apache-2.0
#pragma once
// An install folder holding copies of the stand-in OCR kit and empty runtime libraries, named by
// TAVN_INSTALL_DIR, and an offline runtime whose package holds the mn model folder with one
// ocr_mn_ file. The stand-in's script and call counts lie beside its libraries.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../dirs/scoped_env.h"
#include "captured_log/captured_log.h"
#include "data_store_fixture/data_store_fixture.h"
#include "ime_core/json/json.h"
#include "offline/ocr_kit.h"
#include "offline/runtime.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::testdata {

// What the stand-in counted; all zero before it was loaded.
struct StandinCounts {
  std::int64_t version = 0;
  std::int64_t begin = 0;
  std::int64_t put = 0;
  std::int64_t end = 0;
  std::int64_t most_puts_at_once = 0;
};

class StandinKitTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    install_ = dir_ / "install";
    std::filesystem::create_directory(install_);
    std::filesystem::permissions(install_, std::filesystem::perms(0755));
    place_library(TAVN_KIT_STANDIN_COMMON, kKitCommonLibrary);
    place_library(TAVN_KIT_STANDIN_OCR, kKitOcrLibrary);
    for (const std::string_view name : std::span(kKitFiles).subspan(2)) place_runtime_file(name);
    env_.emplace("TAVN_INSTALL_DIR", install_.c_str());
    store_ = open_data_store(dir_ / "data", log_);
    runtime_ = load_offline_state(store_, offline_layout_under(dir_ / "root"));
    resources_ = *kit_resource_dir(runtime_->layout, "mn");
    std::filesystem::create_directories(resources_);
    write_file(resources_ / "ocr_mn_x", "");
  }

  void place_library(const std::filesystem::path& from, std::string_view name) {
    const std::filesystem::path to = install_ / name;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(to, std::filesystem::perms(0755));
  }

  void place_runtime_file(std::string_view name) {
    write_file(install_ / name, "");
    std::filesystem::permissions(install_ / name, std::filesystem::perms(0644));
  }

  void script(std::string_view json) { write_file(install_ / "standin-kit.json", json); }

  StandinCounts counts() const {
    const std::filesystem::path file = install_ / "standin-kit-counts.json";
    if (!std::filesystem::exists(file)) return {};
    const auto document = parse_json(read_file(file));
    EXPECT_TRUE(document.has_value());
    if (!document) return {};
    const auto number = [&](std::string_view key) {
      const JsonValue* value = document->find(key);
      return value != nullptr ? value->as_i64().value_or(-1) : -1;
    };
    return {number("version"), number("begin"), number("put"), number("end"), number("most_puts_at_once")};
  }

  // The libraries of this folder's copies that were opened, one line each.
  std::string loads() const {
    const std::filesystem::path file = install_ / "standin-kit-loads.txt";
    return std::filesystem::exists(file) ? read_file(file) : std::string();
  }

  std::expected<std::string, std::string> recognize(std::string_view tag, std::span<const std::uint8_t> png) {
    return recognize_with_kit(*runtime_, tag, png);
  }

  std::expected<std::string, std::string> recognize(std::string_view tag = "mn") {
    static const std::vector<std::uint8_t> kBytes(16, 0x42);
    return recognize(tag, kBytes);
  }

  std::filesystem::path install_;
  std::filesystem::path resources_;
  std::optional<ScopedEnv> env_;
  CapturedLog log_;
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<OfflineRuntime> runtime_;
};

}  // namespace tavn::testdata
