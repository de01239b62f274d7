// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ipc/message_codecs.h"
#include "ipc/message_fields.h"
#include "golden_texts.h"
#include "message_samples.h"

namespace tavn {
namespace {

using namespace control_action;

Result<ControlAction> read(std::string_view text) {
  auto value = parse_json(text);
  EXPECT_TRUE(value.has_value()) << text;
  if (!value) return std::unexpected(std::string("test text is not JSON"));
  return decode_control_action(*value);
}

std::string written(const ControlAction& action) {
  std::string out;
  EXPECT_TRUE(serialize_control_action(action, out).has_value());
  return out;
}

struct ReadCase {
  std::string wire;
  std::optional<ControlAction> value;  // nothing: the reading fails
  std::string named = {};
};

void expect_reads(std::span<const ReadCase> cases) {
  for (const ReadCase& c : cases) {
    const Result<ControlAction> action = read(c.wire);
    if (c.value) {
      ASSERT_TRUE(action.has_value()) << c.wire << "\n" << action.error();
      EXPECT_EQ(*action, *c.value) << c.wire;
    } else {
      ASSERT_FALSE(action.has_value()) << c.wire;
      EXPECT_NE(action.error().find(c.named), std::string::npos) << c.wire << "\n" << action.error();
    }
  }
}

TEST(DecodeControlAction, ReadsEachWireTextAsItsValueOrFails) {
  const ReadCase cases[] = {
      {R"({"a":"Status"})", Status{}},
      {R"({"a":"Status","lang":5,"x":[{"a":1}],"a2":null})", Status{}},
      {R"({"lang":"zh","a":"ActivateLang"})", ActivateLang{"zh"}},
      {R"({"a":"ActivateLang","lang":"zh"})", ActivateLang{"zh"}},
      {R"({"a":"Status","a":"Status"})", std::nullopt, "duplicate \"a\""},
      {R"({"a":"status"})", std::nullopt, "unknown alternative \"status\""},
      {R"({"a":"Nope"})", std::nullopt, "Status, FlushUserModels"},
      {R"({"a":1})", std::nullopt, "\"a\" is not a string"},
      {R"({"lang":"zh"})", std::nullopt, "missing \"a\""},
      {R"("Status")", std::nullopt, "expected an object"},
      {"null", std::nullopt, "expected an object"},
      {"true", std::nullopt, "expected an object"},
      {"3", std::nullopt, "expected an object"},
      // Text fields: null is refused even where absence takes a default.
      {R"({"a":"ClearUserModel"})", ClearUserModel{""}},
      {R"({"a":"ClearUserModel","lang":"zh"})", ClearUserModel{"zh"}},
      {R"({"a":"ClearUserModel","lang":null})", std::nullopt, "field \"lang\""},
      {R"({"a":"RemovePack"})", std::nullopt, "missing field \"lang\""},
      {R"({"a":"ActivateLang"})", std::nullopt, "missing field \"lang\""},
      {R"({"a":"CloudBackup"})", std::nullopt, "missing field \"lang\""},
      {R"({"a":"HotwordsRefresh","lang":null})", std::nullopt, "\"lang\""},
      {R"({"a":"RemovePack","lang":""})", RemovePack{""}},  // the handler judges the value
      // Bools: strict, defaults only where given.
      {R"({"a":"WordPackList","lang":"zh"})", WordPackList{"zh", false}},
      {R"({"a":"WordPackList","lang":"zh","refresh":true})", WordPackList{"zh", true}},
      {R"({"a":"WordPackList","lang":"zh","refresh":1})", std::nullopt, "\"refresh\""},
      {R"({"a":"WordPackList","lang":"zh","refresh":null})", std::nullopt, "\"refresh\""},
      {R"({"a":"OfflineSetEnabled"})", std::nullopt, "missing field \"enabled\""},
      {R"({"a":"OfflineSetEnabled","enabled":"false"})", std::nullopt, "\"enabled\""},
      // Optional text: null reads as absent.
      {R"({"a":"OcrFile","path":"p","lang":"zh","file_key":null})", OcrFile{"p", "zh", std::nullopt}},
      {R"({"a":"OcrFile","path":"p","lang":"zh"})", OcrFile{"p", "zh", std::nullopt}},
      {R"({"a":"OcrFile","path":"p","lang":"zh","file_key":"k"})", OcrFile{"p", "zh", "k"}},
      {R"({"a":"OcrFile","path":"p","lang":"zh","file_key":7})", std::nullopt, "\"file_key\""},
      {R"({"a":"OcrFile","lang":"zh"})", std::nullopt, "missing field \"path\""},
      // Lists of text and of paths.
      {R"({"a":"OfflineDownload"})", OfflineDownload{{}}},
      {R"({"a":"OfflineDownload","langs":[]})", OfflineDownload{{}}},
      {R"({"a":"OfflineDownload","langs":["zh","mvf"]})", OfflineDownload{{"zh", "mvf"}}},
      {R"({"a":"OfflineDownload","langs":[1]})", std::nullopt, "\"langs\": element 0"},
      {R"({"a":"OfflineDownload","langs":["zh",null]})", std::nullopt, "element 1"},
      {R"({"a":"OfflineDownload","langs":"zh"})", std::nullopt, "\"langs\": expected an array"},
      {R"({"a":"OfflineDownload","langs":null})", std::nullopt, "\"langs\""},
      {R"({"a":"ImportBatchOcrFiles","account_id":7,"paths":[]})", ImportBatchOcrFiles{7, {}}},
      {R"({"a":"ImportBatchOcrFiles","account_id":7,"paths":["/a b","\u6587"]})",
       ImportBatchOcrFiles{7, {"/a b", "\xE6\x96\x87"}}},
      {R"({"a":"ImportBatchOcrFiles","account_id":7})", std::nullopt, "missing field \"paths\""},
      {R"({"a":"ImportBatchOcrFiles","paths":[]})", std::nullopt, "missing field \"account_id\""},
      {R"({"a":"ImportBatchOcrFiles","account_id":7,"paths":[{}]})", std::nullopt, "\"paths\": element 0"},
      // u64 and the input tool.
      {R"({"a":"InvokeInputTool","tool":"voice","host_window":18446744073709551615})",
       InvokeInputTool{InputTool::voice, samples::kU64Max}},
      {R"({"a":"InvokeInputTool","tool":"ocr","host_window":0})", InvokeInputTool{InputTool::ocr, 0}},
      {R"({"a":"InvokeInputTool","tool":"ocr","host_window":-1})", std::nullopt, "\"host_window\""},
      {R"({"a":"InvokeInputTool","tool":"ocr","host_window":1.5})", std::nullopt, "\"host_window\""},
      {R"({"a":"InvokeInputTool","tool":"ocr","host_window":"1"})", std::nullopt, "\"host_window\""},
      {R"({"a":"InvokeInputTool","tool":"ocr","host_window":18446744073709551616})", std::nullopt,
       "\"host_window\""},
      {R"({"a":"InvokeInputTool","tool":"OCR","host_window":1})", std::nullopt, "voice, ocr"},
      {R"({"a":"InvokeInputTool","tool":"Voice","host_window":1})", std::nullopt, "\"tool\""},
      {R"({"a":"InvokeInputTool","host_window":1})", std::nullopt, "missing field \"tool\""},
      // CloudRestore needs all five members.
      {R"({"a":"CloudRestore","lang":"zh","merge":true,"lexicon":false,"settings":true,"phrases":false})",
       CloudRestore{"zh", true, false, true, false}},
      {R"({"a":"CloudRestore","merge":true,"lexicon":false,"settings":true,"phrases":false})", std::nullopt,
       "missing field \"lang\""},
      {R"({"a":"CloudRestore","lang":"zh","lexicon":false,"settings":true,"phrases":false})", std::nullopt,
       "missing field \"merge\""},
      {R"({"a":"CloudRestore","lang":"zh","merge":true,"settings":true,"phrases":false})", std::nullopt,
       "missing field \"lexicon\""},
      {R"({"a":"CloudRestore","lang":"zh","merge":true,"lexicon":false,"phrases":false})", std::nullopt,
       "missing field \"settings\""},
      {R"({"a":"CloudRestore","lang":"zh","merge":true,"lexicon":false,"settings":true})", std::nullopt,
       "missing field \"phrases\""},
      // Repeated fields fail; members that are no field are ignored.
      {R"({"a":"Translate","text":"x","source":"zh","target":"en","text":"y"})", std::nullopt,
       "duplicate field \"text\""},
      {R"({"a":"Translate","text":"x","source":"zh","target":"en","lang":7})", Translate{"x", "zh", "en"}},
      {R"({"a":"OfflineScreenshot","file_name":"f","lang":"zh","api_base":"https://x","account_id":3})",
       OfflineScreenshot{"f", "zh", "https://x", 3}},
      {R"({"a":"OfflineScreenshot","file_name":"f","lang":"zh","api_base":"https://x"})", std::nullopt,
       "missing field \"account_id\""},
      {R"({"a":"WordPackSetEnabled","lang":"zh","id":"i"})", std::nullopt, "missing field \"enabled\""},
      {R"({"a":"WordPackDownload","lang":"zh"})", std::nullopt, "missing field \"id\""},
      {R"({"a":"CommitText","text":""})", CommitText{""}},
      {R"({"a":"AsrFile","path":"/a.wav"})", std::nullopt, "missing field \"lang\""},
  };
  expect_reads(cases);
}

TEST(SerializeControlAction, WritesTheGoldenTexts) {
  for (const auto& [action, wire] : samples::control_action_goldens()) {
    EXPECT_EQ(written(action), wire);
    const Result<ControlAction> back = read(wire);
    ASSERT_TRUE(back.has_value()) << wire << "\n" << back.error();
    EXPECT_EQ(*back, action) << wire;
  }
}

TEST(SerializeControlAction, EveryAlternativeHasAGoldenText) {
  std::set<std::size_t> covered;
  for (const auto& [action, wire] : samples::control_action_goldens()) covered.insert(action.index());
  for (std::size_t i = 0; i < std::variant_size_v<ControlAction::Base>; ++i) {
    EXPECT_TRUE(covered.contains(i)) << message_fields::UnionInfo<ControlAction>::names[i];
  }
}

TEST(SerializeControlAction, TheWireNamesStandInTheClientsOrder) {
  // Clients pick an alternative by its index, so the order is part of the wire.
  const std::vector<std::string_view> expected = {
      "Status",          "FlushUserModels",       "ClearUserModel",        "RemovePack",
      "Reload",          "ActivateLang",          "CloudBackup",           "OpenWritingTool",
      "OpenBatchOcr",    "ImportBatchOcrFiles",   "InvokeInputTool",       "CloudRestore",
      "Shutdown",        "OfflineStatus",         "OfflineDownload",       "OfflinePauseDownload",
      "OfflineCancelDownload", "OfflineDeletePackages", "OfflineReverify", "OfflineSetEnabled",
      "OfflinePacks",    "Translate",             "OfflineScreenshot",     "OcrFile",
      "AsrFile",         "CommitText",            "WordPackList",          "WordPackDownload",
      "WordPackSetEnabled", "WordPackRemove",     "HotwordsRefresh"};
  const auto& names = message_fields::UnionInfo<ControlAction>::names;
  EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()), expected);
  EXPECT_EQ(control_action_name(ControlAction{OfflineStatus{}}), "OfflineStatus");
  EXPECT_EQ(control_action_name(ControlAction{OfflineReverify{}}), "OfflineReverify");
  EXPECT_EQ(control_action_name(ControlAction{OfflinePacks{}}), "OfflinePacks");
}

TEST(DecodeControlAction, OfflineStatusReadsRefreshAsFalseWhenLeftOut) {
  const ReadCase cases[] = {
      {R"({"a":"OfflineStatus"})", OfflineStatus{false}},
      {R"({"a":"OfflineStatus","refresh":false})", OfflineStatus{false}},
      {R"({"a":"OfflineStatus","refresh":true})", OfflineStatus{true}},
      {R"({"a":"OfflineStatus","refresh":"yes"})", std::nullopt, "\"refresh\""},
      {R"({"a":"OfflineReverify"})", OfflineReverify{}},
      {R"({"a":"OfflinePacks"})", OfflinePacks{}},
  };
  expect_reads(cases);
}

TEST(SerializeControlAction, EveryAlternativeReadsBackEqual) {
  std::set<std::size_t> covered;
  for (const ControlAction& action : samples::all_control_actions()) {
    covered.insert(action.index());
    const std::string wire = written(action);
    const Result<ControlAction> back = read(wire);
    ASSERT_TRUE(back.has_value()) << wire << "\n" << back.error();
    EXPECT_EQ(*back, action) << wire;
    EXPECT_EQ(written(*back), wire);
    EXPECT_TRUE(wire.starts_with("{\"a\":\"" + std::string(control_action_name(action)) + "\"")) << wire;
    // Inside its request as well.
    std::string request;
    ASSERT_TRUE(serialize_request(request::Control{action}, request).has_value());
    EXPECT_EQ(request, R"({"t":"Control","action":)" + wire + "}");
    const Result<Request> read_request = decode_request(request);
    ASSERT_TRUE(read_request.has_value()) << request << "\n" << read_request.error();
    EXPECT_EQ(*read_request, Request{request::Control{action}});
  }
  EXPECT_EQ(covered.size(), std::variant_size_v<ControlAction::Base>);
}

template <std::size_t... I>
std::vector<ControlAction> default_actions(std::index_sequence<I...>) {
  return {ControlAction{std::in_place_index<I>}...};
}

TEST(SerializeControlAction, WhatTheWriterLeavesOutTheReaderRestores) {
  for (const ControlAction& action :
       default_actions(std::make_index_sequence<std::variant_size_v<ControlAction::Base>>{})) {
    const std::string wire = written(action);
    const Result<ControlAction> back = read(wire);
    ASSERT_TRUE(back.has_value()) << wire << "\n" << back.error();
    EXPECT_EQ(*back, action) << wire;
  }
}

TEST(SerializeControlAction, APathThatIsNotUnicodeFailsAndWritesNothing) {
  std::string out = "{\"t\":\"Control\",\"action\":";
  const std::string before = out;
  const Result<void> result = serialize_control_action(ImportBatchOcrFiles{1, {"/a.png", "/b\xC3(.png"}}, out);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "path contains invalid UTF-8 characters");
  EXPECT_EQ(out, before);
}

}  // namespace
}  // namespace tavn
