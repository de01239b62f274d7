// SPDX-License-Identifier: Apache-2.0
// The text service's view of the keyboard's state, of the profiles and of the keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/module_file.h"
#include "platform/program_spawn.h"
#include "platform/window_system/window_input.h"
#include "text_service_fixture.h"
#include "tip/tsf/profiles.h"
#include "tip/tsf/tsf_guids.h"

namespace tavn::tip {
namespace {

using testing::TextServiceTest;

int mode_switch_lines(const std::vector<std::string>& messages) {
  int count = 0;
  for (const std::string& message : messages) count += message.starts_with("输入法开关：") ? 1 : 0;
  return count;
}

TEST_F(TextServiceTest, WritingTheModeAppliesTheValueReadBackAndIgnoresItsOwnNotification) {
  ASSERT_EQ(activate(), com::S_OK);
  const std::uint64_t epoch = service_->focus_epoch();
  const int changes = host_.open_close_compartment().change_count();
  EXPECT_EQ(service_->WriteNativeMode(false), com::S_OK);
  EXPECT_FALSE(service_->native_mode());
  EXPECT_EQ(host_.open_close_compartment().value(), 0);
  EXPECT_EQ(host_.open_close_compartment().change_count(), changes + 1);
  // The framework told the service of its own write; only the write itself applied the mode.
  EXPECT_EQ(mode_switch_lines(log_messages()), 1);
  EXPECT_EQ(service_->focus_epoch(), epoch + 1);
  EXPECT_EQ(service_->WriteNativeMode(false), com::S_OK);
  EXPECT_EQ(service_->focus_epoch(), epoch + 1);  // unchanged: no new epoch
}

TEST_F(TextServiceTest, AHolderForcingTheCompartmentToZeroMakesWritingTheModeOnFail) {
  ASSERT_EQ(activate(), com::S_OK);
  host_.open_close_compartment().force_value(0);
  EXPECT_EQ(service_->WriteNativeMode(true), com::E_FAIL);
  EXPECT_FALSE(service_->writing_native_mode());
  EXPECT_FALSE(service_->native_mode());
}

TEST_F(TextServiceTest, AFailingReadBackIsTheResultAndTheWritingMarkIsCleared) {
  ASSERT_EQ(activate(), com::S_OK);
  host_.open_close_compartment().fail_get_value(com::E_UNEXPECTED);
  EXPECT_EQ(service_->WriteNativeMode(false), com::E_UNEXPECTED);
  EXPECT_FALSE(service_->writing_native_mode());
  EXPECT_TRUE(service_->native_mode());
  EXPECT_EQ(service_->ReadNativeMode(), com::E_UNEXPECTED);
}

TEST_F(TextServiceTest, WithoutActivationTheModeCanNeitherBeReadNorWritten) {
  EXPECT_EQ(service_->ReadNativeMode(), com::E_UNEXPECTED);
  EXPECT_EQ(service_->WriteNativeMode(true), com::E_UNEXPECTED);
}

TEST_F(TextServiceTest, ASwitchBySomeoneElseIsFollowed) {
  ASSERT_EQ(activate(), com::S_OK);
  const std::uint64_t epoch = service_->focus_epoch();
  host_.open_close_compartment().write_as_holder(0);
  EXPECT_FALSE(service_->native_mode());
  EXPECT_EQ(service_->focus_epoch(), epoch + 1);
  host_.open_close_compartment().write_as_holder(1);
  EXPECT_TRUE(service_->native_mode());
  EXPECT_EQ(service_->ReadNativeMode(), com::S_OK);
  // Another compartment's change is none of the service's business.
  EXPECT_EQ(service_->OnChange(tsf::GUID_TFCAT_TIP_KEYBOARD), com::S_OK);
  // A value that is no 32-bit integer is not taken for a mode.
  host_.open_close_compartment().empty_as_holder();
  EXPECT_EQ(service_->OnChange(tsf::GUID_COMPARTMENT_KEYBOARD_OPENCLOSE), com::E_UNEXPECTED);
  EXPECT_TRUE(service_->native_mode());
}

TEST_F(TextServiceTest, ProfileNotificationsFollowTheServicesOwnProfileAndLeaveForAnyOther) {
  ASSERT_EQ(activate(), com::S_OK);
  const com::GUID other_tip = tsf::CLSID_TF_CategoryMgr;
  const com::GUID other_category = tsf::GUID_COMPARTMENT_KEYBOARD_OPENCLOSE;
  const struct {
    const char* name;
    DWORD type;
    com::GUID clsid;
    com::GUID category;
    DWORD flags;
    bool epoch_grows;
    bool profile_active;
  } steps[] = {
      {"this service chosen", 1, kTextServiceClsid, tsf::GUID_TFCAT_TIP_KEYBOARD, 1, true, true},
      {"a profile of another category", 1, other_tip, other_category, 1, false, true},
      {"a type that is no profile", 3, kTextServiceClsid, tsf::GUID_TFCAT_TIP_KEYBOARD, 1, false, true},
      {"a layout left", 2, com::GUID{}, com::GUID{}, 0, true, true},
      {"another text service left", 1, other_tip, tsf::GUID_TFCAT_TIP_KEYBOARD, 0, true, true},
      {"a layout chosen", 2, com::GUID{}, com::GUID{}, 1, true, false},
      {"this service chosen again", 1, kTextServiceClsid, tsf::GUID_TFCAT_TIP_KEYBOARD, 1, true, true},
      {"another text service chosen", 1, other_tip, tsf::GUID_TFCAT_TIP_KEYBOARD, 1, true, false},
      {"this service chosen a third time", 1, kTextServiceClsid, tsf::GUID_TFCAT_TIP_KEYBOARD, 1, true, true},
      {"this service left", 1, kTextServiceClsid, tsf::GUID_TFCAT_TIP_KEYBOARD, 0, true, false},
  };
  for (const auto& step : steps) {
    const std::uint64_t epoch = service_->focus_epoch();
    EXPECT_EQ(host_.thread_manager().notify_profile_activated(step.type, 0x0804, step.clsid, step.category,
                                                              kProfileZh, step.flags),
              1)
        << step.name;
    EXPECT_EQ(service_->focus_epoch(), epoch + (step.epoch_grows ? 1 : 0)) << step.name;
    EXPECT_EQ(service_->profile_active(), step.profile_active) << step.name;
    if (!step.profile_active) {
      EXPECT_EQ(service_->language(), "latin") << step.name;
    }
  }
}

TEST_F(TextServiceTest, TheModifierWordComesFromTheKeysStates) {
  reset_key_state();
  EXPECT_EQ(service_->CurrentModifiers(), 0U);
  const struct {
    std::uint32_t key;
    std::uint32_t bit;
    bool toggle;
  } keys[] = {
      {0x10, kModShift, false}, {0x11, kModCtrl, false}, {0x12, kModAlt, false},       {0x14, kModCapsLock, true},
      {0x5B, kModWin, false},   {0x5C, kModWin, false},  {0x90, kModNumLock, true},
  };
  for (const auto& k : keys) {
    if (k.toggle) {
      press_key(k.key);  // toggled on, and up again
    } else {
      key_down(k.key);
    }
    EXPECT_EQ(service_->CurrentModifiers(), k.bit) << k.key;
    if (k.toggle) {
      press_key(k.key);
    } else {
      key_up(k.key);
    }
    EXPECT_EQ(service_->CurrentModifiers(), 0U) << k.key;
  }
  key_down(0x10);
  key_down(0x12);
  press_key(0x90);
  EXPECT_EQ(service_->CurrentModifiers(), kModShift | kModAlt | kModNumLock);
  reset_key_state();
}

class OpenSettingsTest : public TextServiceTest {
 protected:
  void SetUp() override {
    TextServiceTest::SetUp();
    set_program_spawner([this](const std::vector<std::string>& arguments) {
      spawned_.push_back(arguments);
      return true;
    });
  }
  void TearDown() override {
    set_program_spawner({});
    set_module_address(nullptr);
    TextServiceTest::TearDown();
  }
  std::vector<std::vector<std::string>> spawned_;
  testdata::TempDir install_;
};

TEST_F(OpenSettingsTest, TheSettingsProgramOfTheInstallFolderIsStartedByItsPathAlone) {
  testdata::write_file(install_.file("tavn_settings"), "");
  testdata::write_file(registry_.file("machine-registry.json"),
                       R"({"SOFTWARE\\TavnType": {"InstallDir": ")" + install_.path().string() + R"("}})");
  service_->OpenSettings();
  EXPECT_EQ(spawned_, (std::vector<std::vector<std::string>>{{install_.file("tavn_settings").string()}}));
}

TEST_F(OpenSettingsTest, OtherwiseTheModulesFolderIsUsedAndWithoutAModulePathNothingStarts) {
  service_->OpenSettings();
  EXPECT_TRUE(spawned_.empty());
  // This test program stands in for the module: the settings program is looked for beside it.
  static const int anchor = 0;
  set_module_address(&anchor);
  service_->OpenSettings();
  const std::string folder = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  ASSERT_EQ(spawned_.size(), 1U);
  EXPECT_EQ(std::filesystem::path(spawned_[0][0]).filename(), "tavn_settings");
  EXPECT_EQ(std::filesystem::weakly_canonical(std::filesystem::path(spawned_[0][0]).parent_path()).string(), folder);
}

}  // namespace
}  // namespace tavn::tip
