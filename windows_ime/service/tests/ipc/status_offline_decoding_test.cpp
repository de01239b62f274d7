// SPDX-License-Identifier: Apache-2.0
// The service status of ControlAck and the offline snapshot of ControlResult, with what the
// snapshot holds.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ipc/message_codecs.h"
#include "ipc/message_fields.h"
#include "reply_cases.h"

namespace tavn {
namespace {

using namespace reply_cases;
using namespace response;

// Checks how the decoder reads the service status in a ControlAck and the offline snapshot in a
// ControlResult, down to downloads and languages. A case puts a JSON fragment into a complete
// reply and compares the result with a Response built in C++, or with the exact error text. The
// text wrappers and the value builders belong together: both set ok to true and leave the other
// members at their defaults, so a change to one needs the same change in the other. One test goes
// the other way and encodes each state before reading it back.
std::string status_reply(const std::string& status) {
  return R"({"t":"ControlAck","ok":true,"status":)" + status + "}";
}
// The fragment is pasted in without escaping, so it has to be a full JSON value of its own, quotes
// included.
std::string offline_reply(const std::string& offline) {
  return R"({"t":"ControlResult","ok":true,"offline":)" + offline + "}";
}
Response with_status(ServiceStatus status) { return ControlAck{true, "", std::move(status)}; }
// The empty strings and nullopt are what the decoder must give for the members that the wrapper
// text does not mention.
Response with_offline(OfflineSnapshot snapshot) {
  return ControlResult{true, "", std::move(snapshot), std::nullopt, "", ""};
}
// Sets one member of a default snapshot, so that comparing whole snapshots also checks that the
// others kept their defaults.
OfflineSnapshot with_langs(std::vector<LangStatus> langs) {
  OfflineSnapshot s;
  s.langs = std::move(langs);
  return s;
}
OfflineSnapshot with_download(std::optional<DownloadProgress> download) {
  OfflineSnapshot s;
  s.download = std::move(download);
  return s;
}

TEST(StatusOfflineDecoding, AnEmptyStatusTakesEveryDefault) {
  // 4294967295 is the largest u32 and fits connections; config_version takes 4294967296, one more,
  // which shows that it is wider than 32 bits.
  ServiceStatus most;
  most.connections = 4294967295u;
  most.config_version = 4294967296u;
  // A short array fills the members from the front: four of the seven are given and the last three
  // read as an empty list, false and 0.
  expect_decodes({
      {status_reply("{}"), with_status(ServiceStatus{})},
      {status_reply(R"({"connections":4294967295,"config_version":4294967296,"x":{"y":1}})"), with_status(most)},
      {status_reply(R"(["b",1,2,["zh"]])"), with_status(ServiceStatus{"b", 1, 2, {"zh"}, {}, false, 0})},
  });
  // Leaving a member out gives its default, but writing null does not. Booleans are not converted
  // from 1 or "true", and an array longer than the seven members is an error, unlike an unknown
  // member in an object.
  expect_fails({
      {status_reply(R"({"connections":4294967296})"), "invalid value: integer `4294967296`, expected u32"},
      {status_reply(R"({"version_code":-1})"), "invalid value: integer `-1`, expected u32"},
      {status_reply(R"({"logged_in":1})"), "invalid type: integer `1`, expected a boolean"},
      {status_reply(R"({"logged_in":"true"})"), "invalid type: string \"true\", expected a boolean"},
      {status_reply(R"({"build":"a","build":"a"})"), "duplicate field `build`"},
      {status_reply(R"({"installed_langs":null})"), "invalid type: null, expected a sequence"},
      {status_reply(R"("up")"), "invalid type: string \"up\", expected struct ServiceStatus"},
      {status_reply(R"(["b",1,2,[],[],true,3,4])"), "invalid length 8, expected 7 elements in sequence"},
  });
}

TEST(StatusOfflineDecoding, AnEmptySnapshotIsUnsupportedWithNothingIn) {
  const Result<Response> read = decode_response(offline_reply("{}"));
  ASSERT_TRUE(read.has_value()) << read.error();
  // The reference points into the decoded reply, so `read` has to stay alive and unchanged while
  // `s` is used.
  const OfflineSnapshot& s = *std::get<ControlResult>(*read).offline;
  EXPECT_EQ(s.state, OfflineState::unsupported);
  EXPECT_FALSE(s.visible || s.enabled || s.busy);
  EXPECT_TRUE(s.langs.empty());
  EXPECT_FALSE(s.download.has_value());
  // Comparing with a default snapshot also covers the members not checked one by one above.
  EXPECT_EQ(s, OfflineSnapshot{});
  expect_fails({
      {offline_reply("7"), "invalid type: integer `7`, expected struct OfflineSnapshot"},
      {offline_reply(R"({"langs":null})"), "invalid type: null, expected a sequence"},
      {offline_reply(R"({"langs":[null]})"), "invalid type: null, expected struct LangStatus"},
      {offline_reply(R"({"busy":true,"busy":true})"), "duplicate field `busy`"},
  });
}

TEST(StatusOfflineDecoding, ADownloadIsPresentOnlyWhenNotNull) {
  // The phase is set by hand because a text without one must read as an empty phase, whatever a
  // default-constructed DownloadProgress holds.
  DownloadProgress empty;
  empty.phase = "";
  // An empty object is a download with nothing filled in, whereas null is no download. The array
  // order differs from the struct order: the file name comes last in the text but second in
  // DownloadProgress. The unequal numbers 40, 41, 2 and 3 would expose swapped members.
  expect_decodes({
      {offline_reply(R"({"download":null})"), with_offline(with_download(std::nullopt))},
      {offline_reply(R"({"download":{}})"), with_offline(with_download(empty))},
      {offline_reply(R"({"download":["extracting",40,41,2,3,true,"a.tar.gz"]})"),
       with_offline(with_download(DownloadProgress{"extracting", "a.tar.gz", 40, 41, 2, 3, true}))},
      {offline_reply(R"({"download":{"file_name":"f","paused":true}})"),
       with_offline(with_download(DownloadProgress{"", "f", 0, 0, 0, 0, true}))},
  });
  expect_fails({
      {offline_reply(R"({"download":"x"})"), "invalid type: string \"x\", expected struct DownloadProgress"},
      {offline_reply(R"({"download":{"done":-5}})"), "invalid value: integer `-5`, expected u64"},
  });
}

TEST(StatusOfflineDecoding, LanguagesAndTheirOcrState) {
  // An OCR state is either a bare name or a map with that name as its single key, whose value may
  // be null or an empty map. A language without a code reads with an empty one, and one without
  // `ocr` as unsupported.
  expect_decodes({
      {offline_reply(R"({"langs":[]})"), with_offline(with_langs({}))},
      {offline_reply(R"({"langs":[["mvf"]]})"),
       with_offline(with_langs({LangStatus{"mvf", OcrAvailability::unsupported, 0, false}}))},
      {offline_reply(R"({"langs":[{"code":"zh","ocr":{"ready":null}},{"ocr":{"installed":{}}},{"ocr":"available"}]})"),
       with_offline(with_langs({LangStatus{"zh", OcrAvailability::ready, 0, false},
                                LangStatus{"", OcrAvailability::installed, 0, false},
                                LangStatus{"", OcrAvailability::available, 0, false}}))},
  });
  // This prefix leaves three brackets open, so each case has to add the value and then }]} to
  // close the language, the list and the snapshot.
  const std::string lang = R"({"langs":[{"ocr":)";
  // Unlike the tag of a server event, the state cannot be given by index. In the map form the name
  // is checked before its value: {"Ready":1} is reported for the name, {"ready":1} for the 1. An
  // empty list is not accepted in place of the empty map.
  expect_fails({
      {offline_reply(lang + "2}]}"), "invalid type: integer `2`, expected string or map"},
      {offline_reply(lang + "null}]}"), "invalid type: null, expected string or map"},
      {offline_reply(lang + R"("Ready"}]})"),
       "unknown variant `Ready`, expected one of `unsupported`, `available`, `installed`, `ready`"},
      {offline_reply(lang + R"({"ready":1}}]})"), "invalid type: integer `1`, expected unit"},
      {offline_reply(lang + R"({"ready":[]}}]})"), "invalid type: sequence, expected unit"},
      {offline_reply(lang + R"({}}]})"), "invalid value: map, expected map with a single key"},
      {offline_reply(lang + R"({"ready":null,"installed":null}}]})"),
       "invalid value: map, expected map with a single key"},
      {offline_reply(lang + R"({"Ready":1}}]})"),
       "unknown variant `Ready`, expected one of `unsupported`, `available`, `installed`, `ready`"},
      {offline_reply(R"({"langs":["x"]})"), "invalid type: string \"x\", expected struct LangStatus"},
      {offline_reply(R"({"langs":[["mvf","ready",1,true,5]]})"), "invalid length 5, expected 4 elements in sequence"},
  });
}

TEST(StatusOfflineDecoding, EachStateNameReadsAsItsState) {
  // Ties each name to its enumerator by hand, so the check does not depend on the numeric order of
  // the enum.
  const std::pair<const char*, OfflineState> names[] = {
      {"unsupported", OfflineState::unsupported},   {"signed_out", OfflineState::signed_out},
      {"not_downloaded", OfflineState::not_downloaded}, {"downloading", OfflineState::downloading},
      {"provisioning", OfflineState::provisioning}, {"ready", OfflineState::ready},
      {"error", OfflineState::error},
  };
  std::vector<Decodes> cases;
  for (const auto& [name, state] : names) {
    OfflineSnapshot snapshot;
    snapshot.state = state;
    cases.push_back({offline_reply(std::string(R"({"state":")") + name + R"("})"), with_offline(snapshot)});
  }
  expect_decodes(cases);
}

TEST(StatusOfflineDecoding, EveryStateTheServiceWritesReadsBack) {
  // The cast needs the enumerators to run from 0 without gaps, as many as there are names. A name
  // swapped in both the writer and the reader would still pass here; the test with the written-out
  // table catches that.
  for (std::size_t i = 0; i < message_fields::kOfflineStateNames.size(); ++i) {
    OfflineSnapshot snapshot;
    snapshot.state = static_cast<OfflineState>(i);
    const Response reply = with_offline(snapshot);
    std::string written;
    encode_response(reply, written);
    const Result<Response> read = decode_response(written);
    ASSERT_TRUE(read.has_value()) << written << "\n" << read.error();
    EXPECT_EQ(*read, reply) << written;
  }
  // The expected names follow the decoder's list, where not_downloaded comes last, and not the
  // order of the table in the test above.
  expect_fails({
      {offline_reply(R"({"state":"Ready"})"),
       "unknown variant `Ready`, expected one of `unsupported`, `signed_out`, `downloading`, `provisioning`, "
       "`ready`, `error`, `not_downloaded`"},
  });
}

}  // namespace
}  // namespace tavn
