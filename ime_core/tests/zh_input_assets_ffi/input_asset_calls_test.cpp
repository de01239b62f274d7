// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_assets_ffi/input_asset_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/zh_input_preview/input_preview.h"
#include "ime_core/zh_input_preview/syllable_prior.h"
#include "input_assets_writer/input_assets_writer.h"
#include "input_preview_fixture/input_preview_fixture.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

// A call that could throw would carry an exception into a caller of another language.
static_assert(noexcept(load_chinese_input_assets(nullptr, nullptr)) && noexcept(free_input_asset_handle(nullptr)) &&
              noexcept(install_chinese_assets(nullptr, nullptr)) &&
              noexcept(chinese_input_preview(nullptr, nullptr, 0, 0, 0)));

// The placeholder lets a missing message show up as an ordinary text mismatch in the comparisons.
std::string last_error_text() { return engine_last_error().value_or("<none>"); }

// A freshly loaded Chinese engine as the load leaves it: its lexicon identity recorded in its
// Chinese part.
std::shared_ptr<Engine> chinese_engine() {
  auto engine = testdata::engine_from_tables(testdata::minimal_v5_tables({"中", "中国", "国"}));
  // Without this copy, installation would refuse the engine as one whose base dependencies
  // changed.
  engine->chinese->source_identity = engine->lexicon.source_identity;
  return engine;
}

// Owns one handle and frees it when the scope ends, also after a failed assertion. A refused load
// leaves the slot null, so freeing an empty slot has to work too. Do not copy an AssetSlot: both
// copies would free the same handle.
struct AssetSlot {
  ChineseInputAssetHandle* handle = nullptr;
  ~AssetSlot() { free_input_asset_handle(&handle); }
};

// Gives each test a fresh Chinese engine and, in a temporary directory, a blob file derived from
// it. Writing the blob does not fill the engine's cell, so tests start with nothing installed. The
// file name matters only to the tests, which pass the path to the load call as a C string.
class InputAssetCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = chinese_engine();
    auto blob = testdata::derive_input_asset_blob(*engine_);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an empty
    // blob path.
    ASSERT_TRUE(blob) << blob.error();
    blob_ = std::move(*blob);
    blob_path_ = dir_.file("zh_input_preview.bin").string();
    testdata::write_file(blob_path_, blob_);
  }

  // A handle on a blob written from the fields of the engine's valid blob, changed by `edit`.
  void load_edited(AssetSlot& slot, const std::function<void(testdata::InputAssetFields&)>& edit) {
    auto prior = derive_syllable_prior(*engine_, nullptr);
    // The assertions return only from this helper, not from the calling test. The slot then stays
    // null in the caller.
    ASSERT_TRUE(prior);
    auto fields = testdata::input_asset_fields(*engine_->chinese->inventory, *engine_->lexicon.source_identity,
                                               std::move(*prior));
    edit(fields);
    // The name is the same on each call, so a second call overwrites the first file. Handles
    // loaded earlier keep their own assets.
    const std::string path = dir_.file("edited.bin").string();
    testdata::write_file(path, testdata::write_input_asset_blob(fields));
    ASSERT_EQ(load_chinese_input_assets(path.c_str(), &slot.handle), 0) << last_error_text();
  }

  testdata::TempDir dir_;
  std::shared_ptr<Engine> engine_;
  std::string blob_;
  std::string blob_path_;
};

// The byte C3 opens a two-byte UTF-8 sequence that never gets its second byte, so the text is
// ill-formed. An empty text is accepted, since empty keys are a valid preview request.
TEST(AssetPathArg, RefusesNullAndIllFormedTexts) {
  EXPECT_FALSE(asset_path_arg(nullptr));
  EXPECT_EQ(last_error_text(), "null input asset path/key");
  EXPECT_FALSE(asset_path_arg("ni\xC3"));
  EXPECT_EQ(last_error_text(), "invalid UTF-8 input asset path/key");
  EXPECT_EQ(asset_path_arg("").value(), "");
  EXPECT_EQ(asset_path_arg("zhong'guo").value(), "zhong'guo");
}

TEST_F(InputAssetCallsTest, LoadsAShippedBlobIntoAHandle) {
  AssetSlot slot;
  // Loading returns 0 on success and -1 on refusal, whereas install_chinese_assets returns 1 on
  // success and 0 on refusal. The two results cannot be tested the same way.
  ASSERT_EQ(load_chinese_input_assets(blob_path_.c_str(), &slot.handle), 0) << last_error_text();
  ASSERT_NE(slot.handle, nullptr);
  EXPECT_EQ(slot.handle->assets->parent, engine_->lexicon.source_identity);
  EXPECT_EQ(slot.handle->assets->syllable_prior, derive_syllable_prior(*engine_, nullptr).value());

  // A second load into the filled slot is refused and leaves the handle there.
  ChineseInputAssetHandle* held = slot.handle;
  // Overwriting a filled slot would lose the only pointer to the first handle, so the load must
  // refuse and leave it untouched.
  EXPECT_EQ(load_chinese_input_assets(blob_path_.c_str(), &slot.handle), -1);
  EXPECT_EQ(last_error_text(), "output must point to an empty handle slot");
  EXPECT_EQ(slot.handle, held);
  EXPECT_EQ(load_chinese_input_assets(blob_path_.c_str(), nullptr), -1);
}

TEST_F(InputAssetCallsTest, LoadRefusalsLeaveTheSlotEmpty) {
  const std::string missing = dir_.file("missing.bin").string();
  const std::string short_blob = dir_.file("short.bin").string();
  testdata::write_file(short_blob, blob_.substr(1));
  struct Case {
    const char* path;
    std::string error;
  };
  // The entries keep raw pointers into missing and short_blob, so those strings have to outlive
  // the loop. The byte FF never occurs in UTF-8.
  const Case cases[] = {
      {nullptr, "null input asset path/key"},
      {"\xFF.bin", "invalid UTF-8 input asset path/key"},
      {missing.c_str(), missing + ": No such file or directory"},
      {short_blob.c_str(), "invalid Chinese input asset length"},
  };
  for (const Case& c : cases) {
    // Each case needs a new slot, because the load accepts only an empty one.
    AssetSlot slot;
    EXPECT_EQ(load_chinese_input_assets(c.path, &slot.handle), -1) << c.error;
    EXPECT_EQ(last_error_text(), c.error);
    EXPECT_EQ(slot.handle, nullptr);
  }
}

TEST_F(InputAssetCallsTest, InstallReplacesTheTablesAndTheOnceOnlyRecord) {
  // The record already holds assets derived from the lexicon; installation replaces them.
  const SharedInputAssets derived = install_chinese_input_assets(*engine_).value();
  AssetSlot slot;
  ASSERT_EQ(load_chinese_input_assets(blob_path_.c_str(), &slot.handle), 0) << last_error_text();
  // The exchange takes the engine out of the fixture, leaving the handle as its sole owner. A
  // reference left in engine_ would make the installation fail as shared. Everything that reads
  // engine_ therefore comes before this line.
  EngineHandle handle = make_engine_handle(std::exchange(engine_, nullptr));

  ASSERT_EQ(install_chinese_assets(slot.handle, &handle), 1) << last_error_text();
  const auto& chinese = *handle.engine->chinese;
  EXPECT_EQ(chinese.input_assets.load(), slot.handle->assets);
  // Both sets come from the same lexicon, so comparing values would prove nothing; the pointers
  // show that the loaded set took the place of the derived one.
  EXPECT_NE(chinese.input_assets.load(), derived);
  EXPECT_EQ(chinese.inventory, slot.handle->assets->inventory);
  // The handle is not used up: the engine manager frees it later.
  ASSERT_NE(slot.handle, nullptr);
  // One owner is the slot's handle and the other is the engine's cell. The pointers returned by
  // load() above were temporaries and no longer count.
  EXPECT_EQ(slot.handle->assets.use_count(), 2);
}

// Each case makes one thing unfit and expects its own message, a return of 0, the same inventory
// pointer and a cell that is still empty.
TEST_F(InputAssetCallsTest, EachRefusalNamesItsCheckAndChangesNothing) {
  AssetSlot valid;
  ASSERT_EQ(load_chinese_input_assets(blob_path_.c_str(), &valid.handle), 0) << last_error_text();
  AssetSlot other_build;
  // The load succeeds because it has no engine to compare the parent with. The flipped byte only
  // matters at installation.
  load_edited(other_build, [](auto& f) { f.parent[31] ^= 1; });
  AssetSlot other_mapping;
  AssetSlot other_support;
  {
    // Sets whose own tables differ from the built-in ones the engine has.
    SyllableInventory mapping = build_syllable_inventory();
    // One extra key is enough to make the mapping differ; the other inventory differs by a single
    // letter added to its first spelling.
    mapping.key_syllables[0]["zzz"] = {0};
    SyllableInventory support = build_syllable_inventory();
    support.spellings[0].text += "x";
    for (auto [slot, inventory] : {std::pair{&other_mapping, &mapping}, std::pair{&other_support, &support}}) {
      // The copy keeps the matching parent of the valid set, so only the replaced inventory can
      // cause the refusal. The handle created below belongs to its slot and is freed with it.
      auto changed = std::make_shared<ChineseInputAssets>(*valid.handle->assets);
      changed->inventory = std::make_shared<const SyllableInventory>(std::move(*inventory));
      slot->handle = new ChineseInputAssetHandle{std::move(changed)};
    }
  }

  struct Case {
    std::string name;
    const ChineseInputAssetHandle* assets;
    std::function<void(EngineHandle&)> prepare;  // what makes the engine unfit
    std::string error;
  };
  // It is declared outside the loop because the shared engine case stores a second owner here,
  // which must still be alive when the installation runs.
  std::shared_ptr<const Engine> session_copy;
  const auto nothing = [](EngineHandle&) {};
  const Case cases[] = {
      {"null asset handle", nullptr, nothing, "null Chinese input/engine handle"},
      {"asset set of another build", other_build.handle, nothing,
       "Chinese input asset parent does not match the engine"},
      {"shared engine", valid.handle, [&](EngineHandle& h) { session_copy = h.engine; },
       "engine assets are shared; finish asset loading before sharing"},
      {"base dependencies changed", valid.handle,
       [](EngineHandle& h) { h.engine->chinese->source_identity->at(0) ^= 1; },
       "Chinese input base dependencies changed after the completed pack load"},
      {"base dependencies not recorded", valid.handle,
       [](EngineHandle& h) { h.engine->chinese->source_identity.reset(); },
       "Chinese input base dependencies changed after the completed pack load"},
      {"other syllable mapping", other_mapping.handle, nothing, "Chinese input asset table does not match the engine"},
      {"other event support", other_support.handle, nothing, "Chinese input asset table does not match the engine"},
  };
  for (const Case& c : cases) {
    // A new engine for each case keeps the changes made by prepare from reaching the next one. The
    // factory's result is a temporary, so the handle is the only owner unless prepare adds
    // another.
    EngineHandle handle = make_engine_handle(chinese_engine());
    c.prepare(handle);
    const auto inventory = handle.engine->chinese->inventory;
    // A refusal that forgot to record its message would leave this text behind and fail the
    // comparison below.
    set_engine_last_error("earlier");
    EXPECT_EQ(install_chinese_assets(c.assets, &handle), 0) << c.name;
    EXPECT_EQ(last_error_text(), c.error) << c.name;
    EXPECT_EQ(handle.engine->chinese->inventory, inventory) << c.name;
    EXPECT_EQ(handle.engine->chinese->input_assets.load(), nullptr) << c.name;
    session_copy.reset();
  }

  EXPECT_EQ(install_chinese_assets(valid.handle, nullptr), 0);
  EXPECT_EQ(last_error_text(), "null Chinese input/engine handle");

  // An engine of the same lexicon without a Chinese part.
  auto without_chinese = chinese_engine();
  // The lexicon and its identity stay in place, so the asset set's parent still fits this engine
  // and the missing Chinese part is what gets reported.
  without_chinese->chinese.reset();
  EngineHandle non_chinese = make_engine_handle(std::move(without_chinese));
  EXPECT_EQ(install_chinese_assets(valid.handle, &non_chinese), 0);
  EXPECT_EQ(last_error_text(), "Chinese input assets require a Chinese engine");
}

TEST_F(InputAssetCallsTest, PreviewRefusesRequestsOutOfRange) {
  AssetSlot slot;
  ASSERT_EQ(load_chinese_input_assets(blob_path_.c_str(), &slot.handle), 0) << last_error_text();
  struct Case {
    const ChineseInputAssetHandle* assets;
    const char* keys;
    std::uint32_t layout;
    std::uint32_t correction;
    std::string error;
  };
  // This text is well-formed and differs from an acceptable request only in its length.
  const std::string too_long(70000, 'a');
  // Layout 3 is out of range while layout 2 is used successfully in the next test. The correction
  // switch is an integer that may only be 0 or 1, so 2 is refused rather than read as true.
  const Case cases[] = {
      {slot.handle, "ni", 3, 0, "invalid Chinese input composition request"},
      {slot.handle, "ni", 0, 2, "invalid Chinese input composition request"},
      {nullptr, "ni", 0, 0, "invalid Chinese input composition request"},
      {slot.handle, nullptr, 0, 0, "null input asset path/key"},
      {slot.handle, "n\xC3", 0, 0, "invalid UTF-8 input asset path/key"},
      {slot.handle, too_long.c_str(), 0, 0, "Chinese key string is too long"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chinese_input_preview(c.assets, c.keys, c.layout, 0, c.correction), nullptr) << c.error;
    EXPECT_EQ(last_error_text(), c.error);
  }
}

TEST_F(InputAssetCallsTest, PreviewIsTheJsonOfTheAssetsPreview) {
  AssetSlot slot;
  ASSERT_EQ(load_chinese_input_assets(blob_path_.c_str(), &slot.handle), 0) << last_error_text();
  // The reference stays valid as long as the slot holds its handle, which is until the end of the
  // test.
  const ChineseInputAssets& assets = *slot.handle->assets;
  struct Case {
    const char* keys;
    std::uint32_t layout;
    FuzzyMask fuzzy;
    std::uint32_t correction;
  };
  // "zhognguo" reads differently with typo correction on; "zongguo" with the z/zh fuzzy pair.
  const Case cases[] = {{"zhongguo", 0, 0, 0}, {"zhognguo", 0, 0, 0}, {"zhognguo", 0, 0, 1},
                        {"zongguo", 0, 0, 0},  {"zongguo", 0, 1, 0},  {"zhongguo", 2, 0, 0},
                        {"", 0, 0, 0}};
  for (const Case& c : cases) {
    // The returned text belongs to the caller and must go back through free_extern_string. It is
    // compared with the JSON of a direct preview on the same assets, where correction 1 becomes
    // true and 0 becomes false.
    char* json = chinese_input_preview(slot.handle, c.keys, c.layout, c.fuzzy, c.correction);
    ASSERT_NE(json, nullptr) << c.keys << ": " << last_error_text();
    auto preview = preview_chinese_input(assets, c.keys, {c.layout, c.fuzzy, c.correction == 1}, nullptr);
    ASSERT_TRUE(preview) << preview.error();
    EXPECT_EQ(std::string(json), input_preview_json(*preview, nullptr).value()) << c.keys;
    free_extern_string(json);
  }
  // The switches reach the preview. Where zhong is far likelier than zong, z/zh fuzzy reads the
  // typed zong as a corrected zhong.
  ChineseInputAssets zhong_first = testdata::flat_input_assets(-6, -6, 2);
  const auto& syllables = zhong_first.inventory->syllables;
  // The prior runs parallel to the syllable list, so the position of zhong in the list is also its
  // index in the prior. This relies on zhong being in the list, as a failed find would give an
  // index past the end.
  zhong_first.syllable_prior[std::find(syllables.begin(), syllables.end(), "zhong") - syllables.begin()] = -1.0;
  // This handle lives on the stack and was not made by a load, so it must never be passed to
  // free_input_asset_handle.
  const ChineseInputAssetHandle flat{std::make_shared<const ChineseInputAssets>(std::move(zhong_first))};
  // The text is copied before the C string is freed. A refused preview becomes a fixed
  // placeholder, so if both calls of a pair failed, their texts would be equal and the inequality
  // below would fail.
  const auto json_of = [&](const char* keys, FuzzyMask fuzzy, std::uint32_t correction) {
    char* json = chinese_input_preview(&flat, keys, 0, fuzzy, correction);
    std::string text = json == nullptr ? "<null>" : json;
    free_extern_string(json);
    return text;
  };
  // Each pair changes a single argument, correction in the first and the fuzzy mask in the second,
  // so a switch that was dropped on the way would give equal texts.
  EXPECT_NE(json_of("zhognguo", 0, 0), json_of("zhognguo", 0, 1));
  EXPECT_NE(json_of("zong", 0, 0), json_of("zong", fuzzy_bits::z_zh, 0));
}

}  // namespace
}  // namespace tavn
