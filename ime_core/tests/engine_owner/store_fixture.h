// SPDX-License-Identifier: Apache-2.0
#pragma once
// A folder holding one language's model file, its identity and its ownership files, with the
// readings the store tests make of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner/model_store_calls.h"
#include "ime_core/sha256/sha256.h"
#include "ime_core/writer_ownership/writer_ownership.h"
#include "temp_dir/temp_dir.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::testdata {

struct StoreRelease {
  void operator()(ModelFileStore* store) const { free_model_store(store); }
};
using StoreHandle = std::unique_ptr<ModelFileStore, StoreRelease>;

struct ExternText {
  char* text = nullptr;
  ~ExternText() { free_extern_string(text); }
};

// A model text holding one learned word.
inline std::string word_model(std::string_view word, std::string_view language = "zh") {
  return std::string(R"({"v": 1, "lang": ")") + std::string(language) + R"(", "n": 1, "uni": {")" +
         std::string(word) + R"(": 1}, "bi": {}})";
}

class StoreTest : public TempDirTest {
 protected:
  std::filesystem::path model_path() const { return dir_ / "zh_user.json"; }
  std::filesystem::path identity_path() const { return dir_ / ".local-installation"; }
  std::filesystem::path record_path() const { return dir_ / ".zh_user.json.ownership.json"; }

  StoreHandle open_store() const {
    StoreHandle store(open_model_file_store("zh", model_path().c_str(), identity_path().c_str(), nullptr, 0, 0));
    EXPECT_TRUE(store) << engine_last_error().value_or("");
    return store;
  }

  static std::string last_error() { return engine_last_error().value_or("<none>"); }

  std::optional<std::string> model_file() const {
    if (!std::filesystem::exists(model_path())) return std::nullopt;
    return read_file(model_path());
  }

  // The record on disk, which must be a clean one.
  CleanPhase clean_record() const {
    const std::optional<OwnershipRecord> record = parse_ownership_record(read_file(record_path()));
    EXPECT_TRUE(record.has_value());
    if (!record) return {};
    EXPECT_TRUE(std::holds_alternative<CleanPhase>(record->phase)) << read_file(record_path());
    if (const auto* clean = std::get_if<CleanPhase>(&record->phase)) return *clean;
    return {};
  }

  // The record is clean and names the image of the file on disk.
  void expect_record_matches_file() const {
    const std::optional<std::string> bytes = model_file();
    EXPECT_EQ(clean_record().checkpoint.image, image_digest(bytes));
  }

  std::vector<std::string> temp_files() const {
    std::vector<std::string> found;
    for (const std::string& name : entries())
      if (name.ends_with(".tmp")) found.push_back(name);
    return found;
  }
};

}  // namespace tavn::testdata
