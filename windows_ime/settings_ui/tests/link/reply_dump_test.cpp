// SPDX-License-Identifier: Apache-2.0
#include "link/reply_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ipc/message_fields.h"

namespace tavn::settings_link {
namespace {

TEST(ReplyDebugDump, NamesTheVariantAndEachFieldInOrder) {
  struct Case {
    Response reply;
    std::string dump;
  };
  const Case cases[] = {
      {response::Ack{}, "Ack"},
      {response::Error{400, "bad \"x\""}, R"(Error { code: 400, message: "bad \"x\"" })"},
      {response::ControlAck{false, "m", std::nullopt, std::nullopt},
       R"(ControlAck { ok: false, message: "m", status: None, download: None })"},
      {response::ControlAck{true, "", ServiceStatus{"b", 7, 9, {"zh", "mvf"}, {}, true, 2}, std::nullopt},
       R"(ControlAck { ok: true, message: "", status: Some(ServiceStatus { build: "b", version_code: 7, config_version: 9, installed_langs: ["zh", "mvf"], available_langs: [], logged_in: true, connections: 2 }), download: None })"},
      {response::HelloAck{24, "s", false, {PreservedKey{"emoji", 190, 2}}},
       R"(HelloAck { proto_ver: 24, build: "s", accepted: false, preserved: [PreservedKey { id: "emoji", vk: 190, mods: 2 }] })"},
      {response::VoiceSession{std::nullopt, true}, "VoiceSession { capture: None, recording: true }"},
      {response::Event{server_event::RequestSelection{}}, "Event { event: RequestSelection }"},
      {response::Event{server_event::CandidatePage{-1, 3}},
       "Event { event: CandidatePage { delta: -1, candidate_revision: 3 } }"},
      {response::ControlResult{true, "", OfflineSnapshot{OfflineState::ready, "", "", true, true,
                                                          {LangStatus{"mvf", OcrAvailability::installed, 5, true}},
                                                          DownloadProgress{"paused", "f", 1, 2, 3, 4, true}, "", "", false, ""},
                               std::nullopt, "cloud", ""},
       R"(ControlResult { ok: true, message: "", offline: Some(OfflineSnapshot { state: ready, message: "", error_code: "", visible: true, enabled: true, langs: [LangStatus { code: "mvf", ocr: installed, estimated_bytes: 5, selected: true }], download: Some(DownloadProgress { phase: "paused", done: 1, total: 2, bytes_per_sec: 3, eta_secs: 4, paused: true, file_name: "f" }), dialect: "", last_source: "", busy: false, version: "" }), text: None, source: "cloud", url: "" })"},
  };
  for (const Case& c : cases) EXPECT_EQ(reply_debug_dump(c.reply), c.dump);
}

TEST(ReplyDebugDump, RendersRepliesInsideABatch) {
  response::KeyResponse inner;
  inner.eaten = true;
  inner.host_key = HostKey{13, 0, 1, true};
  inner.commit_target = CommitTarget{2, 4};
  const std::string dump = reply_debug_dump(response::KeyBatch{true, {Response{inner}, Response{response::Ack{}}}});
  EXPECT_TRUE(dump.starts_with("KeyBatch { eaten: true, responses: [KeyResponse { requested_native_mode: None, "
                               "eaten: true, "))
      << dump;
  EXPECT_NE(dump.find("host_key: Some(HostKey { vk: 13, key_flags: 0, mods: 1, key_up: true })"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("commit_target: Some(CommitTarget { start: 2, end: 4 })"), std::string::npos) << dump;
  EXPECT_TRUE(dump.ends_with("page_count: 0 }, Ack] }")) << dump;
}

// Every text the user typed or will see, each with a marker the dump must never show.
std::vector<Response> replies_with_user_text() {
  response::KeyResponse key;
  key.eaten = true;
  key.commit_text = "SECRET-commit";
  key.composing = "SECRET-composing";
  key.candidates = std::vector<Cand>{{"SECRET-cand", 1.5, "1", "SECRET-display"}};
  return {
      key,
      response::KeyBatch{true, {Response{key}}},
      response::ControlResult{true, "", std::nullopt, "SECRET-result", "", ""},
      response::Event{server_event::Commit{1, "SECRET-event-commit"}},
      response::Event{server_event::EmojiPanelCommit{3, "SECRET-emoji", 0}},
      response::Event{server_event::TranslationPanelCommit{4, "SECRET-translation"}},
      response::Event{server_event::VoiceRevision{1, 2, "SECRET-voice", true}},
  };
}

TEST(ReplyDebugDump, UserTextShowsOnlyItsLength) {
  for (const Response& reply : replies_with_user_text()) {
    const std::string dump = reply_debug_dump(reply);
    SCOPED_TRACE(dump);
    EXPECT_EQ(dump.find("SECRET"), std::string::npos);
    EXPECT_NE(dump.find(" bytes>"), std::string::npos);
  }
  const std::string key = reply_debug_dump(replies_with_user_text()[0]);
  EXPECT_NE(key.find("commit_text: Some(<13 bytes>)"), std::string::npos) << key;
  EXPECT_NE(key.find("composing: Some(<16 bytes>)"), std::string::npos) << key;
  // The candidate's score and label are no text of the user's.
  EXPECT_NE(key.find(R"(candidates: Some([Cand { text: <11 bytes>, score: 1.5, label: "1", display: Some(<14 bytes>) }]))"),
            std::string::npos)
      << key;
  EXPECT_EQ(reply_debug_dump(response::Event{server_event::Commit{1, "SECRET-event-commit"}}),
            "Event { event: Commit { delete_before: 1, text: <19 bytes> } }");
  EXPECT_EQ(reply_debug_dump(response::ControlResult{false, "m", std::nullopt, std::nullopt, "", ""}),
            R"(ControlResult { ok: false, message: "m", offline: None, text: None, source: "", url: "" })");
}

TEST(ReplyDebugDump, EveryReplyAndEventStartsWithItsName) {
  for (std::size_t i = 0; i < std::variant_size_v<Response::Base>; ++i) {
    const Response reply = [&] {
      Response r;
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((i == I ? (void)r.emplace<I>() : (void)0), ...);
      }(std::make_index_sequence<std::variant_size_v<Response::Base>>{});
      return r;
    }();
    EXPECT_TRUE(reply_debug_dump(reply).starts_with(message_fields::UnionInfo<Response>::names[i]));
  }
  for (std::size_t i = 0; i < std::variant_size_v<ServerEvent::Base>; ++i) {
    ServerEvent event;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((i == I ? (void)event.emplace<I>() : (void)0), ...);
    }(std::make_index_sequence<std::variant_size_v<ServerEvent::Base>>{});
    const std::string dump = reply_debug_dump(response::Event{event});
    EXPECT_TRUE(dump.starts_with("Event { event: " + std::string(message_fields::UnionInfo<ServerEvent>::names[i])))
        << dump;
  }
}

}  // namespace
}  // namespace tavn::settings_link
