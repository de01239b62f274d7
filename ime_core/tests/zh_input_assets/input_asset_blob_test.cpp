// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_input_assets/input_asset_blob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "input_assets_writer/input_assets_writer.h"

namespace tavn {
namespace {

using testdata::InputAssetFields;

// Builds input asset blobs from editable fields and expects check_chinese_input_asset to return
// the stored prior or refuse with an exact error text. Every test starts from valid_fields(), may
// change its own copy, and sends it through check(), which serializes the fields and parses the
// bytes against the expected parent. One inventory is shared by the whole suite, so pointer
// equality and its use count can be tested. Blobs with two damages pin the order of refusals:
// length, format, parent, tables, algorithm, payload.
constexpr InputAssetParent kParent = {7, 1, 2, 3};

class InputAssetBlobTest : public ::testing::Test {
 protected:
  // GoogleTest runs this once, before the first test of the suite. The static helpers below
  // dereference inventory_, so it has to be filled by then.
  static void SetUpTestSuite() {
    inventory_ = std::make_shared<const SyllableInventory>(build_syllable_inventory());
  }

  // The prior cycles through 17 values: index 1 gives -0.5, index 16 gives -8, and index 17 starts
  // again at zero. All are finite and none is above zero, which the prior check demands.
  static InputAssetFields valid_fields() {
    std::vector<double> prior(inventory_->syllables.size());
    for (std::size_t s = 0; s < prior.size(); ++s) prior[s] = -0.5 * static_cast<double>(s % 17);
    return testdata::input_asset_fields(*inventory_, kParent, std::move(prior));
  }

  // The blob is a local string that dies on return, so the result must own its prior rather than
  // point into the bytes.
  static Result<ChineseInputAssets> check(const InputAssetFields& fields, const InputAssetParent& parent = kParent) {
    const std::string blob = testdata::write_input_asset_blob(fields);
    return check_chinese_input_asset(as_bytes(blob), parent, inventory_);
  }

  static inline std::shared_ptr<const SyllableInventory> inventory_;
};

TEST_F(InputAssetBlobTest, AValidBlobLoadsItsPriorWithInventoryAndParent) {
  const InputAssetFields fields = valid_fields();
  EXPECT_EQ(testdata::write_input_asset_blob(fields).size(), kInputAssetBlobSize);
  auto assets = check(fields);
  ASSERT_TRUE(assets) << assets.error();
  EXPECT_EQ(assets->syllable_prior, fields.prior);
  // This compares pointers: the assets must keep the inventory passed in, not an equal copy of it.
  EXPECT_EQ(assets->inventory, inventory_);
  EXPECT_EQ(assets->parent, kParent);
  EXPECT_FALSE(assets->open_spelling_scores.empty());
}

// Each case changes a valid blob and names the one error expected. Where two fields are damaged,
// the error must be that of the earlier check, so reordering the checks breaks these cases even if
// every check still works.
TEST_F(InputAssetBlobTest, EachDamageGivesItsError) {
  struct Case {
    const char* name;
    std::function<void(InputAssetFields&)> damage;
    const char* error;
  };
  // The valid length is 3496 bytes, which fits a 184-byte header and 414 doubles: 184 + 414 * 8 =
  // 3496. So 3495, 3497, 183 and 413 each miss by one, and prior[413] is the last entry.
  const Case cases[] = {
      {"one byte short", [](auto& f) { f.length = 3495; }, "invalid Chinese input asset length"},
      {"one byte over", [](auto& f) { f.length = 3497; }, "invalid Chinese input asset length"},
      {"short and of another format", [](auto& f) { f.length = 3495, f.magic = "TVINPUT2"; },
       "invalid Chinese input asset length"},
      {"magic", [](auto& f) { f.magic = "TVINPUT2"; }, "unsupported Chinese input asset format"},
      {"version", [](auto& f) { f.version = 2; }, "unsupported Chinese input asset format"},
      {"header size", [](auto& f) { f.header_size = 183; }, "unsupported Chinese input asset format"},
      {"syllable count", [](auto& f) { f.syllable_count = 413; }, "unsupported Chinese input asset format"},
      {"the field that is always 1", [](auto& f) { f.one = 0; }, "unsupported Chinese input asset format"},
      {"format before parent", [](auto& f) { f.version = 0, f.parent[0] ^= 1; }, "unsupported Chinese input asset format"},
      {"parent", [](auto& f) { f.parent[31] ^= 1; }, "Chinese input asset parent mismatch"},
      {"parent before tables", [](auto& f) { f.parent[0] ^= 1, f.mapping_fingerprint[0] ^= 1; },
       "Chinese input asset parent mismatch"},
      {"mapping fingerprint", [](auto& f) { f.mapping_fingerprint[5] ^= 1; }, "Chinese input asset table/support mismatch"},
      {"support fingerprint", [](auto& f) { f.support_fingerprint[5] ^= 1; }, "Chinese input asset table/support mismatch"},
      {"tables before algorithm", [](auto& f) { f.support_fingerprint[0] ^= 1, f.algorithm[0] ^= 1; },
       "Chinese input asset table/support mismatch"},
      {"algorithm", [](auto& f) { f.algorithm[31] ^= 1; }, "Chinese input asset algorithm mismatch"},
      {"algorithm before payload", [](auto& f) { f.algorithm[0] ^= 1, f.payload_digest = Sha256Digest{}; },
       "Chinese input asset algorithm mismatch"},
      {"payload digest of a valid prior", [](auto& f) { f.payload_digest = Sha256Digest{}; },
       "Chinese input asset payload mismatch"},
      {"positive prior", [](auto& f) { f.prior[3] = 0.25; }, "invalid input syllable prior"},
      {"smallest subnormal", [](auto& f) { f.prior[0] = std::numeric_limits<double>::denorm_min(); },
       "invalid input syllable prior"},
      {"+infinity", [](auto& f) { f.prior[1] = std::numeric_limits<double>::infinity(); }, "invalid input syllable prior"},
      {"-infinity", [](auto& f) { f.prior[2] = -std::numeric_limits<double>::infinity(); }, "invalid input syllable prior"},
      {"not a number", [](auto& f) { f.prior[413] = std::numeric_limits<double>::quiet_NaN(); },
       "invalid input syllable prior"},
  };
  for (const Case& c : cases) {
    // Fresh fields for each case keep one damage from leaking into the next.
    InputAssetFields fields = valid_fields();
    c.damage(fields);
    auto assets = check(fields);
    // An accepted blob has no error to read, so the test stops here and names the case.
    ASSERT_FALSE(assets) << c.name;
    EXPECT_EQ(assets.error(), c.error) << c.name;
  }
}

// Blob and caller agree on the parent in the first call, yet it is refused: equality alone is not
// enough. The second call has a nonzero parent starting with 1, which differs from the 7 stored in
// the blob.
TEST_F(InputAssetBlobTest, ZeroParentIsRefusedEvenWhenTheBlobHoldsIt) {
  InputAssetFields fields = valid_fields();
  fields.parent = {};
  EXPECT_EQ(check(fields, InputAssetParent{}).error(), "Chinese input asset parent mismatch");
  EXPECT_EQ(check(valid_fields(), InputAssetParent{1}).error(), "Chinese input asset parent mismatch");
}

TEST_F(InputAssetBlobTest, SignedZerosAreAValidPrior) {
  InputAssetFields fields = valid_fields();
  fields.prior[0] = 0.0;
  fields.prior[1] = -0.0;
  auto assets = check(fields);
  ASSERT_TRUE(assets) << assets.error();
  // -0.0 compares equal to 0.0, so only signbit shows that the sign survived the round trip.
  EXPECT_TRUE(std::signbit(assets->syllable_prior[1]));
}

TEST_F(InputAssetBlobTest, ARefusedBlobReleasesTheInventory) {
  InputAssetFields fields = valid_fields();
  fields.algorithm = {};
  // The two refusals happen at different stages, algorithm and parent. Each result is a temporary
  // that is gone by the end of its statement, so a higher count afterwards would mean that a
  // refused call still holds the inventory.
  const long before = inventory_.use_count();
  EXPECT_FALSE(check(fields));
  EXPECT_FALSE(check(valid_fields(), InputAssetParent{9}));
  EXPECT_EQ(inventory_.use_count(), before);
}

}  // namespace
}  // namespace tavn
