// SPDX-License-Identifier: Apache-2.0
// The Translate action of a control client: the cloud's translation with its source, or the
// error's user text.
#include <gtest/gtest.h>

#include "loopback_server/loopback_server.h"
#include "ocr/ocr_actions.h"
#include "store_fixture.h"

namespace tavn {
namespace {

using testdata::LoopbackReply;

// Runs translate_action against a loopback HTTP server that plays the cloud and gives its two
// replies in order. The settings file names the server's address and has to be written before
// make_context loads the store. The offline switch is set without going through the store, so the
// test turns it off again at its end.
class TranslateActionTest : public testdata::StoreTest {};

TEST_F(TranslateActionTest, TheActionAnswersTheTranslationOrTheErrorsText) {
  testdata::LoopbackHttpServer server(
      testdata::replies_in_order({LoopbackReply(200, R"({"text":"hello"})"), LoopbackReply(500, R"({"detail":"忙"})")}));
  // The base URL ends in a slash here, which the action has to cope with when it forms the request
  // address.
  write_text(data() / "settings.json", R"({"api_base_url": ")" + server.base_url() + R"(/"})");
  make_context();
  EXPECT_EQ(translate_action(*store_, "你好", "auto", "en"), (response::ControlResult{true, "", std::nullopt, "hello", "cloud", ""}));
  EXPECT_EQ(server.requests().at(0).header("authorization"), std::nullopt) << "nobody is signed in";
  EXPECT_EQ(translate_action(*store_, "你好", "auto", "en"), (response::ControlResult{false, "忙", std::nullopt, {}, {}, {}}));
  set_offline_mode_switch(true);
  EXPECT_EQ(translate_action(*store_, "你好", "auto", "en"),
            (response::ControlResult{false, "单机模式已开启，联网功能不可用", std::nullopt, {}, {}, {}}));
  set_offline_mode_switch(false);
  // The third call, made offline, never reached the server.
  EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace
}  // namespace tavn
