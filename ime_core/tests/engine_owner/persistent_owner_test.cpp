// SPDX-License-Identifier: Apache-2.0
// A persistent owner over a model folder takes the writer lease once, for the writer it is and the
// model on disk, and lets it go before it answers.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <regex>
#include <thread>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/engine_owner_ffi/owner_calls.h"
#include "store_probe.h"

namespace tavn {
namespace {

using testdata::Fields;
using PersistentOwner = testdata::StoreProbeTest;

// Creates a persistent owner over a model folder and checks both outcomes of the call. On success
// the owner takes the handle, loads the model from disk, records its writer and releases the
// lease, which a second process proves by taking it. On failure the handle stays with the caller
// and no owner is returned. The tiny one-word engine only serves to make a handle, since these
// tests look at the model, the files and the lease.
std::shared_ptr<const Engine> small_engine() {
  testdata::ImlxTables tables;
  tables.words = {"a"};
  return testdata::engine_from_tables(tables);
}

TEST_F(PersistentOwner, TakesTheLeasesWriterAndModelAndLetsTheLeaseGo) {
  testdata::write_file(model_path(), testdata::word_model("记得"));
  auto template_model = std::make_shared<UserModel>();
  template_model->language = "zh";
  template_model->attachment = ModelAttachment{model_path(), 0};
  auto* handle = new EngineHandle(make_engine_handle(small_engine()));
  handle->user_model = template_model;

  EngineOwner* owner = nullptr;
  const std::string identity = identity_path().string();
  ASSERT_EQ(create_owner(&handle, identity.c_str(), &owner), 0) << last_error();
  const std::unique_ptr<EngineOwner> held(owner);
  EXPECT_EQ(handle, nullptr);

  // An authority is "w1:" followed by two runs of 64 lowercase hex digits with a colon between
  // them, 132 characters in all.
  EXPECT_TRUE(std::regex_match(owner->authority, std::regex("w1:[0-9a-f]{64}:[0-9a-f]{64}"))) << owner->authority;
  ASSERT_TRUE(owner->attachment.has_value());
  EXPECT_EQ(owner->attachment->destination, std::filesystem::canonical(model_path()));
  ASSERT_TRUE(owner->writer_records.has_value());
  EXPECT_EQ(owner->writer_records->writer, clean_record().checkpoint.writer);
  // The caller's model gives only the language and the path. The owner must hold a different
  // object, filled from the file, which is why the remembered word is found in it.
  ASSERT_NE(owner->engine.user_model, template_model);
  EXPECT_TRUE(owner->engine.user_model->unigrams.contains("记得"));
  EXPECT_EQ(owner->privacy, 0);

  // Another process gets the lease at once.
  ChildProcess probe = start_probe({"hold", "0"});
  auto read_held = std::make_shared<std::promise<std::optional<Fields>>>();
  std::future<std::optional<Fields>> line = read_held->get_future();
  // Reading the line blocks for as long as the probe waits for the lease. It runs on its own
  // thread so that the test can give up after 20 seconds and not hang.
  std::thread([read_held, &probe] { read_held->set_value(next_line(probe)); }).detach();
  ASSERT_EQ(line.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the probe waited for a lease";
  const std::optional<Fields> held_line = line.get();
  ASSERT_TRUE(held_line.has_value());
  ASSERT_EQ(held_line->size(), 3u);
  EXPECT_EQ(held_line->at(0), "held");
  // The third field is the installation id in hex, which shows that the probe took the lease of
  // the same installation as the owner.
  EXPECT_EQ(held_line->at(2), hex_lower(owner->attachment->installation.id));
  probe.input.reset();
  EXPECT_EQ(next_line(probe), (Fields{"released"}));
  EXPECT_EQ(finish(probe).code, 0);
}

TEST_F(PersistentOwner, AnUnreadableIdentityLeavesTheHandleWithTheCaller) {
  std::filesystem::create_directories(identity_path());  // a folder where the identity file belongs
  auto template_model = std::make_shared<UserModel>();
  template_model->language = "zh";
  template_model->attachment = ModelAttachment{model_path(), 0};
  auto* handle = new EngineHandle(make_engine_handle(small_engine()));
  handle->user_model = template_model;
  // A failed create_owner does not take the handle, so the test must free it. On success this
  // second owner would be wrong, because the call takes the handle itself.
  const std::unique_ptr<EngineHandle> kept(handle);

  EngineOwner* owner = nullptr;
  const std::string identity = identity_path().string();
  EXPECT_EQ(create_owner(&handle, identity.c_str(), &owner), -4);
  EXPECT_TRUE(last_error().starts_with("engine owner: Storage(StorageError { kind: ")) << last_error();
  // Both pointers passed by address must be as they were: the handle still set with its model
  // unchanged, and the owner still null.
  EXPECT_EQ(handle, kept.get());
  EXPECT_EQ(handle->user_model, template_model);
  EXPECT_EQ(owner, nullptr);
}

}  // namespace
}  // namespace tavn
