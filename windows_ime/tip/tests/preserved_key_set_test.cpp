// SPDX-License-Identifier: Apache-2.0
// The tools' key combinations kept with the framework: the modifiers translated, unknown ids and
// refused combinations logged and skipped, every registration replacing the one before.
#include "preserved_key_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_service_fixture.h"
#include "tip_ids.h"

namespace tavn::tip {
namespace {

// The tests register lists of bindings and compare two views of the result: the keys the simulated
// framework holds, and the entries the set remembers for its lookups. A binding carries an action
// id, a virtual key and modifier bits; registering turns the id into a fixed GUID and the bits
// into the framework's flags. Lookups by GUID, by id and by whole list then work on what was
// really registered. The constants below are the modifier bits of a binding.
constexpr std::int32_t kShift = 1;
constexpr std::int32_t kCtrl = 2;
constexpr std::int32_t kAlt = 4;
constexpr std::int32_t kWin = 16;

class PreservedKeySetTest : public testing::TextServiceTest {
 protected:
  // Asks the framework, not keys_, so a key left behind there is noticed even when the set has
  // forgotten it.
  std::vector<sim::PreservedKey> held() { return host_.thread_manager().preserved_keys().all(); }
  tsf::ITfThreadMgr* thread_mgr() { return host_.thread_mgr(); }
  PreservedKeySet keys_;
};

TEST_F(PreservedKeySetTest, EachBindingIsKeptUnderItsActionsGuidWithTheFrameworksModifiers) {
  const std::vector<PreservedKeyBinding> bindings{
      {"toggle_lang", 0x20, kCtrl},   {"voice", 'V', kCtrl | kShift}, {"emoji", 0xBE, kWin},
      {"phrases", 'P', kAlt | kWin}, {"ocr", 'O', kCtrl | 0x100},
  };
  // All five are accepted. Ctrl with 0x100 is 0x102, of which the low byte 0x02 counts, so it
  // registers as plain Ctrl.
  EXPECT_EQ(keys_.Register(thread_mgr(), kClientId, bindings), 5U);
  const std::vector<sim::PreservedKey> kept = held();
  ASSERT_EQ(kept.size(), 5U);
  EXPECT_EQ(kept[0].guid, preserved_key_guid(0));
  EXPECT_EQ(kept[0].key, (tsf::TF_PRESERVEDKEY{0x20, tsf::TF_MOD_CONTROL}));
  EXPECT_EQ(kept[0].description, u"Tavn Type：中英文切换");
  EXPECT_EQ(kept[1].key, (tsf::TF_PRESERVEDKEY{'V', tsf::TF_MOD_CONTROL | tsf::TF_MOD_SHIFT}));
  EXPECT_EQ(kept[1].description, u"Tavn Type：语音输入");
  EXPECT_EQ(kept[2].key, (tsf::TF_PRESERVEDKEY{0xBE, 0})) << "Win alone: the bare key";
  EXPECT_EQ(kept[3].key, (tsf::TF_PRESERVEDKEY{'P', tsf::TF_MOD_ALT}));
  EXPECT_EQ(kept[3].description, u"Tavn Type：常用语");
  EXPECT_EQ(kept[4].key, (tsf::TF_PRESERVEDKEY{'O', tsf::TF_MOD_CONTROL})) << "bits above the low byte";
  for (const sim::PreservedKey& key : kept) EXPECT_EQ(key.client_id, kClientId);

  // The GUID number belongs to the action and not to its place in the list: voice is second here
  // but has number 3.
  EXPECT_EQ(keys_.ActionForGuid(preserved_key_guid(3)), "voice");
  EXPECT_EQ(keys_.ActionForGuid(preserved_key_guid(2)), std::nullopt) << "clipboard was not asked for";
  // Knows registered actions only; for others the answer is 0.
  EXPECT_EQ(keys_.VirtualKeyFor("voice"), static_cast<std::uint32_t>('V'));
  EXPECT_EQ(keys_.VirtualKeyFor("clipboard"), 0U);
  // Static, so it works for an action that was not registered; the spelling must match in case.
  EXPECT_EQ(PreservedKeySet::GuidForAction("translate"), preserved_key_guid(9));
  EXPECT_EQ(PreservedKeySet::GuidForAction("Translate"), std::nullopt);
}

TEST_F(PreservedKeySetTest, AnUnknownIdOrARefusedCombinationCostsOnlyThatBinding) {
  // Another client already holds Shift+Space, so the framework refuses toggle_lang below.
  host_.thread_manager().preserved_keys().hold_for_another_client(tsf::TF_PRESERVEDKEY{0x20, tsf::TF_MOD_SHIFT});
  const std::string long_id = "toggle_lang_and_much_more_____";
  ASSERT_EQ(long_id.size(), 30U);
  const std::vector<PreservedKeyBinding> bindings{
      {"zoom", 'Z', kCtrl}, {long_id, 'L', kCtrl}, {"toggle_lang", 0x20, kShift}, {"punct", 0xBC, kCtrl}};
  // Of four bindings one remains: two ids are unknown and one combination is taken. The failures
  // do not stop the loop before "punct".
  EXPECT_EQ(keys_.Register(thread_mgr(), kClientId, bindings), 1U);
  EXPECT_TRUE(logged("未知保留键动作 zoom，忽略"));
  EXPECT_TRUE(logged("未知保留键动作 toggle_lang_and_much_mo，忽略")) << "cut to 23 bytes before the lookup";
  EXPECT_TRUE(logged("保留键 toggle_lang 注册失败 hr=0x80040506（该组合可能已被别的输入法占用）"));
  ASSERT_EQ(keys_.entries().size(), 1U);
  EXPECT_EQ(keys_.entries()[0].action, "punct");
}

TEST_F(PreservedKeySetTest, EveryRegistrationFirstGivesBackTheOneBefore) {
  const std::vector<std::vector<PreservedKeyBinding>> lists{
      {{"toggle_lang", 0x20, kCtrl}, {"voice", 'V', kCtrl}},
      {{"emoji", 0xBE, kCtrl}},
      {{"voice", 'V', kAlt}, {"ai", 'A', kCtrl | kAlt}},
  };
  // The lists differ in length and keys, so a key left over from an earlier one would show up in
  // the count below.
  for (const auto& list : lists) EXPECT_EQ(keys_.Register(thread_mgr(), kClientId, list), list.size());
  const std::vector<sim::PreservedKey> kept = held();
  ASSERT_EQ(kept.size(), 2U) << "no stale key left with the framework";
  EXPECT_EQ(kept[0].key, (tsf::TF_PRESERVEDKEY{'V', tsf::TF_MOD_ALT}));
  EXPECT_EQ(kept[1].guid, preserved_key_guid(5));
  EXPECT_TRUE(keys_.Matches(lists[2]));

  // The old keys are given back although the manager passed in is null, so giving them back cannot
  // depend on that argument.
  EXPECT_EQ(keys_.Register(nullptr, kClientId, lists[0]), 0U);
  EXPECT_TRUE(held().empty()) << "the old keys went back before the null manager was refused";
  // With nothing registered, the empty list is the one that matches.
  EXPECT_TRUE(keys_.Matches({}));
  EXPECT_EQ(keys_.Register(thread_mgr(), tsf::TF_CLIENTID_NULL, lists[0]), 0U);

  ASSERT_EQ(keys_.Register(thread_mgr(), kClientId, lists[0]), 2U);
  keys_.UnpreserveAll();
  EXPECT_TRUE(held().empty());
  EXPECT_TRUE(keys_.entries().empty());
}

TEST_F(PreservedKeySetTest, MatchesOnlyTheSameBindingsInTheSameOrder) {
  const std::vector<PreservedKeyBinding> bindings{{"toggle_lang", 0x20, kCtrl}, {"voice", 'V', kCtrl}};
  ASSERT_EQ(keys_.Register(thread_mgr(), kClientId, bindings), 2U);
  const struct {
    const char* name;
    // The comparison uses the translated modifiers: Win has no framework flag, so adding it still
    // matches. Order and length count as well.
    std::vector<PreservedKeyBinding> other;
    bool matches;
  } cases[] = {
      {"the same", bindings, true},
      {"Win added: the same framework key", {{"toggle_lang", 0x20, kCtrl | kWin}, {"voice", 'V', kCtrl}}, true},
      {"the order of two swapped", {{"voice", 'V', kCtrl}, {"toggle_lang", 0x20, kCtrl}}, false},
      {"another key", {{"toggle_lang", 0x20, kCtrl}, {"voice", 'B', kCtrl}}, false},
      {"another modifier", {{"toggle_lang", 0x20, kAlt}, {"voice", 'V', kCtrl}}, false},
      {"one fewer", {{"toggle_lang", 0x20, kCtrl}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(keys_.Matches(c.other), c.matches) << c.name;
}

TEST_F(PreservedKeySetTest, WithoutAKeystrokeManagerNothingIsRegistered) {
  // Registration needs the keystroke manager from the thread manager; its absence has to end in a
  // log line and a count of 0.
  host_.thread_manager().set_keystroke_mgr_present(false);
  EXPECT_EQ(keys_.Register(thread_mgr(), kClientId, {{"voice", 'V', kCtrl}}), 0U);
  EXPECT_TRUE(logged("取不到 ITfKeystrokeMgr，保留键全部不注册"));
  // Put back so that the fixture's teardown finds the keystroke manager again.
  host_.thread_manager().set_keystroke_mgr_present(true);
}

}  // namespace
}  // namespace tavn::tip
