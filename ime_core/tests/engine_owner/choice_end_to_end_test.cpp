// SPDX-License-Identifier: Apache-2.0
// A Chinese choice learned end to end on real threads: a session types and picks on a persistent
// owner over a model folder, the writer loop learns the accepted choice and writes the model file,
// and both the owner and a new owner over the file show the choice first.
#include <gtest/gtest.h>

#include <thread>

#include "../engine_owner_ffi/writer_loop.h"
#include "choice_job_fixture.h"
#include "ime_core/user_model/model_reader.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using namespace testdata::zh_words;
using testdata::kHaoZi;
using testdata::kNiHao2;
using testdata::kNiHao3;
using testdata::kNiZi;

class ChoiceEndToEnd : public testdata::ChoiceJobFixture {
 protected:
  void SetUp() override { build_engine(); }

  std::filesystem::path model_path() const { return folder_.file("zh_user.json"); }

  EngineOwner* persistent_owner() {
    auto model = std::make_shared<UserModel>();
    model->language = "zh";
    model->attachment = ModelAttachment{model_path(), 0};
    auto* handle = new EngineHandle(handle_);
    handle->user_model = model;
    EngineOwner* owner = nullptr;
    const std::string identity = folder_.file(".local-installation").string();
    EXPECT_EQ(create_owner(&handle, identity.c_str(), &owner), 0) << testdata::last_error_text();
    delete handle;
    return owner;
  }

  testdata::TempDir folder_;
};

TEST_F(ChoiceEndToEnd, TheThirdCandidatePickedIsShownFirstAfterwardsAndAfterAReload) {
  testdata::ManagedOwner managed;
  managed.owner = persistent_owner();
  ASSERT_NE(managed.owner, nullptr);
  // The third candidate that reads all keys, on the page as the owner first shows it.
  std::string third;
  {
    auto page = page_of(*managed.owner, "nihao", "");
    std::size_t full = 0;
    for (const CandidateRow& row : page->page->shown->rows) {
      if (row.choice && row.arc.key_count == 5 && ++full == 3) third = row.arc.text;
    }
  }
  ASSERT_FALSE(third.empty()) << "the page has fewer than three candidates over all keys";
  std::thread writer([&] { testdata::writer_loop(managed); });

  testdata::ResultCopy result;
  std::uint64_t revision_before = 0;
  std::thread session([&] {
    std::unique_lock lock(managed.mutex);
    revision_before = view_choice_table(managed.owner->engine).model_revision;
    const auto sequence = choose(*managed.owner, "nihao", {{"nihao", "nihao", third}});
    managed.wake_writer();
    if (sequence) result = managed.wait_for(lock, *sequence);
  });
  session.join();
  EXPECT_EQ(result.status, 0) << result.message.value_or("");
  EXPECT_EQ(result.outcome, 1u);
  EXPECT_EQ(result.durability, 1u);
  EXPECT_EQ(result.words[0], revision_before + 1);

  std::string authority;
  {
    std::unique_lock lock(managed.mutex);
    EXPECT_EQ(first_row_text(*managed.owner, "nihao"), third);
    authority = managed.owner->authority;
    std::uint64_t close_sequence = 0;
    EXPECT_EQ(close_owner_call(managed.owner, &close_sequence), 0) << testdata::last_error_text();
    managed.wake_writer();
  }
  writer.join();
  EXPECT_TRUE(managed.protocol_errors.empty());

  UserModel reader_template;
  reader_template.language = "zh";
  auto reloaded = parse_user_model(reader_template, testdata::read_file(model_path()));
  ASSERT_TRUE(reloaded) << reloaded.error().message;
  EXPECT_TRUE((*reloaded)->choice.actors.contains(authority));
  EXPECT_EQ((*reloaded)->choice.model_revision, revision_before + 1);

  testdata::OwnerSlot again;
  again.owner = persistent_owner();
  ASSERT_NE(again.owner, nullptr);
  EXPECT_EQ(first_row_text(*again.owner, "nihao"), third);
}

}  // namespace
}  // namespace tavn
