// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "main/instance_datagram.h"
#include "main/instance_marker.h"
#include "model/navigation_target.h"
#include "window/window_messages.h"

namespace tavn::settings_shell {
namespace {

TEST(InstanceMarker, TwiceTheVersionCodePlusOne) {
  EXPECT_EQ(instance_marker(10199), 20399U);
  EXPECT_EQ(kInstanceMarker, 0x4FAFU);
}

TEST(InstanceDatagram, EveryMessageReadsBackAndNothingElseReads) {
  const std::vector<std::pair<InstanceMessage, std::string>> messages = {
      {FrontMessage{}, "FRONT"},
      {OpenPageMessage{10}, "WM_APP+39 10"},
      {OpenPageMessage{0}, "WM_APP+39 0"},
      {CopyDataMessage{settings_window::kPhraseHandOver, "edit-phrase:abc"}, "WM_COPYDATA 1414942802 edit-phrase:abc"},
      // The bytes are the rest of the datagram, spaces and all.
      {CopyDataMessage{7, "a b "}, "WM_COPYDATA 7 a b "},
      {CopyDataMessage{7, ""}, "WM_COPYDATA 7 "},
  };
  for (const auto& [message, text] : messages) {
    SCOPED_TRACE(text);
    EXPECT_EQ(encode_instance_message(message), text);
    EXPECT_EQ(parse_instance_datagram(text), std::optional<InstanceMessage>(message));
  }
  for (const std::string bad : {"", "front", "FRONT ", "FRONT\n", "WM_APP+39 ", "WM_APP+39 010", "WM_APP+39 -1",
                                "WM_APP+39 +1", "WM_APP+39 1 ", "WM_APP+39 99999999999999999999", "WM_COPYDATA 5",
                                "WM_COPYDATA x abc", "WM_COPYDATA  abc", "WM_APP+40 1"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(parse_instance_datagram(bad), std::nullopt);
  }
}

TEST(PageRequest, PhraseRequestsArePrintableAsciiOfOneToFortyBytes) {
  const std::string forty(40, 'x');
  const std::vector<std::pair<std::string, bool>> cases = {
      {"edit-phrase:abc", true},     {"edit-phrase:" + forty, true}, {"edit-phrase:!~", true},
      {"edit-phrase:", false},       {"edit-phrase:" + forty + "x", false}, {"edit-phrase:a b", false},
      {"edit-phrase:\x7f", false},   {"edit-phrase:\xe4\xb8\xad", false},  {"Edit-phrase:abc", false},
      {"phrase", false},
  };
  for (const auto& [request, phrase] : cases) {
    SCOPED_TRACE(request);
    EXPECT_EQ(settings_model::is_edit_phrase_target(request), phrase);
  }
}

TEST(PageRequest, AiAndClipboardStandAsTheyAreOtherNamesAreNormalisedFirst) {
  const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> cases = {
      {"backup", 10}, {"help", 12},       {"clipboard", 6},  {"ai", 13},          {"welcome", 0},
      {"apps", 1},    {"recall", 1},      {"tools", 5},      {"phrases", 5},      {"offline", 14},
      {"sync", 10},   {"x", std::nullopt}, {"", std::nullopt}, {"edit-phrase:abc", std::nullopt},
      {"Backup", std::nullopt},
  };
  for (const auto& [request, index] : cases) {
    SCOPED_TRACE(request);
    EXPECT_EQ(settings_model::request_page_index(request), index);
  }
}

}  // namespace
}  // namespace tavn::settings_shell
