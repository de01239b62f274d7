// SPDX-License-Identifier: Apache-2.0
// Readings a choice registers for its native text: which surfaces and readings qualify, what the
// lexicon already reads, and the smallest surface giving way when the table is full.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "choice_job_fixture.h"
#include "ime_core/engine_owner/choice_reading.h"

namespace tavn {
namespace {

using namespace testdata::zh_words;
using testdata::kNiHao2;
using testdata::kNiHao3;
using testdata::kNiZi;

std::string registration_text(const Result<std::uint8_t>& result) {
  return result ? "status " + std::to_string(*result) : result.error();
}

class ChoiceReading : public testdata::ChoiceJobFixture {
 protected:
  void SetUp() override {
    build_engine();
    handle_.user_model = std::make_shared<UserModel>();
  }
  const ChoiceModel& table() const { return view_choice_table(handle_); }
};

TEST_F(ChoiceReading, SurfacesAndReadingsThatQualify) {
  const std::string nine = kNi + kHao + kNi + kHao + kNi + kHao + kNi + kHao + kNi;
  struct Case {
    std::string surface;
    std::string reading;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {kNiHao3, "ni'hao", "status 2"},
      {kNiHao3, "ni'hao", "status 1"},
      {kNiHao2, "ni'hao", "status 0"},  // the lexicon reads it so
      {kNiZi, "ni", "status 0"},
      {kNiZi, "hao", "selected character has no static reading support"},
      {nine, "ni'hao'ni'hao'ni'hao'ni'hao'ni", "invalid canonical choice surface"},
      {" " + kNiHao3, "ni'hao", "invalid canonical choice surface"},
      {kNiZi + "a", "ni'a", "invalid canonical choice surface"},
      {kNiHao3, "nihao", "invalid canonical choice reading"},
      {kNiHao3, "ni''hao", "invalid canonical choice reading"},
      {kNiHao3, "ni'hao'", "invalid canonical choice reading"},
      {kNiHao3, "ni'xyz", "invalid canonical choice reading"},
      {kNiHao3 + kNiZi, "ni'hao'nv", "status 2"},
      {kNiHao3 + kNiZi, "ni'hao'xv", "invalid canonical choice reading"},  // written "xu"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.surface + " " + c.reading);
    EXPECT_EQ(registration_text(register_choice_reading(handle_, c.surface, c.reading)), c.expected);
  }
  EXPECT_EQ(table().registered_readings.size(), 2u);
  EXPECT_TRUE(table().registered_readings.at(kNiHao3).contains("ni'hao"));
  // The lattice reads the registered readings through their table.
  EXPECT_TRUE(handle_.user_model->registered_reading_table.word_index.contains(kNiHao3));

  user_model_make_mut(handle_.user_model).incognito = true;
  EXPECT_EQ(registration_text(register_choice_reading(handle_, kNiHao3, "ni'gao")),
            "choice learning is disabled for this surface");
}

TEST_F(ChoiceReading, TheSmallestSurfaceGivesWayToTheTwoThousandAndFirst) {
  ChoiceModel& choice = user_model_make_mut(handle_.user_model).choice;
  for (std::size_t i = 0; i < kRegisteredSurfaceLimit; ++i) {
    char surface[8];
    std::snprintf(surface, sizeof surface, "s%04zu", i);
    choice.registered_readings[surface] = {"a"};
  }
  EXPECT_EQ(registration_text(register_choice_reading(handle_, kNiHao3, "ni'hao")), "status 2");
  EXPECT_EQ(table().registered_readings.size(), kRegisteredSurfaceLimit);
  EXPECT_FALSE(table().registered_readings.contains("s0000"));
  EXPECT_TRUE(table().registered_readings.contains("s0001"));
  // Another reading of a surface already held takes no room.
  EXPECT_EQ(registration_text(register_choice_reading(handle_, kNiHao3, "ni'gao")), "status 2");
  EXPECT_EQ(table().registered_readings.size(), kRegisteredSurfaceLimit);
  EXPECT_TRUE(table().registered_readings.contains("s0001"));
  EXPECT_EQ(table().registered_readings.at(kNiHao3).size(), 2u);
}

TEST_F(ChoiceReading, WithoutAModelTheLayerHoldsTheReadings) {
  handle_.user_model.reset();
  EXPECT_EQ(registration_text(register_choice_reading(handle_, kNiHao3, "ni'hao")), "status 2");
  EXPECT_TRUE(handle_.layer->choice.registered_readings.at(kNiHao3).contains("ni'hao"));
  EXPECT_TRUE(handle_.layer->reading_table.word_index.contains(kNiHao3));
}

}  // namespace
}  // namespace tavn
