// SPDX-License-Identifier: Apache-2.0
// The word-pack job's body against the scripted service over the real conversation: the action on
// the wire as given, and the status and snapshot of its one WordPacksLoaded for every kind of reply.
#include "control/wordpack_jobs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "loopback_route.h"
#include "offline/wordpack_snapshot.h"

namespace tavn::settings_control {
namespace {

namespace act = control_action;

// Built from the service's own record types and written by its own writer, so the job has to read
// the format the service really sends. The installed pack leaves its enabled flag unset.
std::string service_reply() {
  WordPackSnapshot sent;
  sent.lang = "zh";
  sent.remote = std::vector<tavn::WordPackMeta>{{.id = "daily", .lang = "zh", .name = "日常"}};
  sent.installed = {{.id = "older", .name = "旧"}};
  sent.overlay_count = 3;
  return wordpack_snapshot_json(sent);
}

class WordPackJobTest : public testing::LoopbackRouteTest {};

TEST_F(WordPackJobTest, EachReplyGivesItsStatusAndSnapshot) {
  const std::string readable = service_reply();
  // A single fault is enough to lose the whole snapshot: overlay_count is unsigned, so -1 cannot
  // be read, though every other member is well formed.
  const std::string unreadable = R"({"lang":"zh","installed":[],"hotwords_enabled":true,"overlay_count":-1})";
  struct Case {
    const char* name;
    std::optional<Response> reply;  // none: no service listens
    std::string status;
    bool snapshot;
  };
  // Status and snapshot are decided separately. An agreeing result gives an empty status even when
  // it carries a message ("ok" is dropped) or its text cannot be read; a refusing one gives its
  // message. The snapshot depends only on a readable text, so a refusal can still bring fresh
  // lists. Other reply kinds never have one, and a reply of the wrong kind or a failed connection
  // gets a text from the string table.
  const Case cases[] = {
      {"agreed", Response{response::ControlResult{true, "", std::nullopt, readable, "", ""}}, "", true},
      {"agreed with a message", Response{response::ControlResult{true, "ok", std::nullopt, readable, "", ""}}, "", true},
      {"agreed, unreadable", Response{response::ControlResult{true, "", std::nullopt, unreadable, "", ""}}, "", false},
      {"agreed without a text", Response{response::ControlResult{true, "", std::nullopt, std::nullopt, "", ""}}, "",
       false},
      {"refused with a snapshot", Response{response::ControlResult{false, "下载词包失败", std::nullopt, readable, "", ""}},
       "下载词包失败", true},
      {"refused, unreadable", Response{response::ControlResult{false, "不行", std::nullopt, unreadable + "x", "", ""}},
       "不行", false},
      {"an ack refusing", Response{response::ControlAck{false, "busy", std::nullopt, std::nullopt}}, "busy", false},
      {"another kind", Response{response::Ack{}}, text_of("msg.ctl.bad_reply"), false},
      {"no service", std::nullopt, text_of("msg.ctl.connect_failed"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.reply) {
      serve(*c.reply);
    } else {
      // With no listener the job must still produce a WordPacksLoaded event, here with the
      // connection text as its status.
      stop_serving();
    }
    const JobEvent event = run_wordpack_job(route(), act::WordPackSetEnabled{"zh", "older", true});
    EXPECT_TRUE(event.message.empty()) << "a word-pack result never shows a toast";
    const auto* loaded = std::get_if<job_event::WordPacksLoaded>(&event.payload);
    // Stops the test here if the payload is another alternative, since the pointer is dereferenced
    // from the next line on.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->status, c.status);
    ASSERT_EQ(loaded->snapshot.has_value(), c.snapshot);
    if (c.snapshot) {
      EXPECT_EQ(loaded->snapshot->lang, "zh");
      EXPECT_EQ(loaded->snapshot->remote, (std::vector<WordPackMeta>{{.id = "daily", .lang = "zh", .name = "日常"}}));
      // The enabled flag was not set in service_reply, so the true expected here rests on a
      // default.
      EXPECT_EQ(loaded->snapshot->installed, (std::vector<Installed>{{.id = "older", .name = "旧", .enabled = true}}));
      EXPECT_EQ(loaded->snapshot->overlay_count, 3U);
    }
    // Without a service nothing could record the action. Otherwise the log must hold exactly one
    // entry, so actions of earlier cases must not remain in it.
    if (c.reply) {
      EXPECT_EQ(control_actions(), (std::vector<ControlAction>{act::WordPackSetEnabled{"zh", "older", true}}));
    }
  }
}

TEST_F(WordPackJobTest, EveryWordPackActionGoesOutAsGiven) {
  serve(Response{response::ControlResult{true, "", std::nullopt, service_reply(), "", ""}});
  const std::vector<ControlAction> actions = {
      act::WordPackList{"mvf", true},       act::WordPackList{"mn_cyrl", false}, act::WordPackDownload{"zh", "a"},
      act::WordPackSetEnabled{"zh", "a", false}, act::WordPackRemove{"zh", "a"}, act::HotwordsRefresh{"mvf"},
  };
  // One served reply answers all six jobs. The events are discarded because only the wire matters
  // here, and the jobs run one after another so that the recorded order can be compared with the
  // list.
  for (const ControlAction& action : actions) (void)run_wordpack_job(route(), action);
  EXPECT_EQ(control_actions(), actions);
}

TEST(WordPackJobFailure, IsAResultWithTheTextAndNoSnapshot) {
  const JobEvent event = wordpack_job_failure("操作失败，请重试");
  EXPECT_TRUE(event.message.empty());
  // std::get throws if the payload is another alternative, so a wrong event kind fails the test
  // without a separate check.
  const auto& loaded = std::get<job_event::WordPacksLoaded>(event.payload);
  EXPECT_EQ(loaded.status, "操作失败，请重试");
  EXPECT_FALSE(loaded.snapshot.has_value());
}

}  // namespace
}  // namespace tavn::settings_control
