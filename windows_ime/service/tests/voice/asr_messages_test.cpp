// SPDX-License-Identifier: Apache-2.0
#include "voice/asr_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/json/json.h"
#include "net/base64.h"

namespace tavn {
namespace {

// Copies the characters without a terminator, so an empty text gives an empty vector.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Bytes that run through every value, so each of the 64 characters and both paddings occur.
std::vector<std::uint8_t> counting_bytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // The cast wraps at 256: index 36 gives 255 and index 37 gives 262, stored as 6. Since 7 is odd,
  // any 256 indices in a row yield every byte value once; a shorter vector covers only some of
  // them.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

TEST(Base64Encode, KnownTextsWithEveryRemainder) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string encoded;
  };
  // The lengths 0 to 6 pass twice through each remainder of a division by three: remainder 1 ends
  // in two padding signs, remainder 2 in one, remainder 0 in none. FB FF splits into the six-bit
  // values 62, 63 and 60, hence "+/8" and one padding sign.
  const std::vector<Case> cases = {
      {bytes_of(""), ""},
      {bytes_of("f"), "Zg=="},
      {bytes_of("fo"), "Zm8="},
      {bytes_of("foo"), "Zm9v"},
      {bytes_of("foob"), "Zm9vYg=="},
      {bytes_of("fooba"), "Zm9vYmE="},
      {bytes_of("foobar"), "Zm9vYmFy"},
      {{0xFB, 0xFF}, "+/8="},           // the two characters beyond the letters and digits
      {{0xFF, 0xFE, 0xFD}, "//79"},
      {{0x00}, "AA=="},
      {{0x00, 0x10, 0x83}, "ABCD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base64_encode(c.bytes), c.encoded) << c.encoded;
    // The size function must agree with the encoder for each length, since it counts whole groups
    // of four characters: 2 bytes need 4 and 4 bytes need 8.
    EXPECT_EQ(base64_encoded_size(c.bytes.size()), c.encoded.size()) << c.encoded;
  }
}

// Three bytes become four characters with nothing carried over, so cutting at multiples of three
// leaves the result unchanged. A cut elsewhere would put padding in the middle.
TEST(Base64Encode, WholeGroupsEncodeApartAsTogether) {
  const std::vector<std::uint8_t> bytes = counting_bytes(1280);
  std::string pieces;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // 1280 is 426 times 3 plus 2, so the last piece has only two bytes. The minimum keeps that
    // subspan inside the vector; a count past the end is undefined behaviour.
    pieces += base64_encode(std::span(bytes).subspan(i, std::min<std::size_t>(3, bytes.size() - i)));
  }
  EXPECT_EQ(base64_encode(bytes), pieces);
}

// The append form must leave the text already in the string alone, so a frame can be built up in
// one buffer.
TEST(Base64Encode, AppendsAfterWhatIsThere) {
  std::string out = "x:";
  append_base64(out, bytes_of("fo"));
  EXPECT_EQ(out, "x:Zm8=");
}

TEST(AsrFrames, StartNamesTheLanguageEscaped) {
  struct Case {
    std::string language;
    std::string frame;
  };
  const std::vector<Case> cases = {
      {"zh", R"({"business":{"language":"zh"},"data":{"audio":"","status":0},"service":"asr"})"},
      {"zw-wz", R"({"business":{"language":"zw-wz"},"data":{"audio":"","status":0},"service":"asr"})"},
      {"a\"b\\\n\x01", R"({"business":{"language":"a\"b\\\n\u0001"},"data":{"audio":"","status":0},"service":"asr"})"},
      {"", R"({"business":{"language":""},"data":{"audio":"","status":0},"service":"asr"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(asr_start_frame(c.language), c.frame);
}

TEST(AsrFrames, AudioAndEndByteForByte) {
  const std::vector<std::uint8_t> chunk = {0x00, 0x01, 0x02, 0xFF};
  // The first three bytes give "AAEC"; the single FF left over gives "/w" and two padding signs.
  EXPECT_EQ(asr_audio_frame(chunk), R"({"data":{"audio":"AAEC/w==","status":1},"service":"asr"})");
  // An empty chunk is no special case: it still yields a frame with status 1 and empty audio.
  EXPECT_EQ(asr_audio_frame({}), R"({"data":{"audio":"","status":1},"service":"asr"})");
  EXPECT_EQ(asr_end_frame(), R"({"data":{"audio":"","status":2},"service":"asr"})");
}

TEST(AsrFrames, AChunkOf1280BytesCarries1708Characters) {
  const std::vector<std::uint8_t> chunk = counting_bytes(1280);
  const std::string frame = asr_audio_frame(chunk);
  const auto parsed = parse_json(frame);
  // These two assertions stop the test before the parsed value or a null pointer from find is
  // dereferenced below.
  ASSERT_TRUE(parsed && parsed->is_object());
  const JsonValue* data = parsed->find("data");
  ASSERT_TRUE(data != nullptr && data->find("audio") != nullptr);
  // The reference points into the parsed value, which has to stay alive as long as it is used.
  const std::string& audio = data->find("audio")->text;
  // 1280 bytes make 427 groups, the last one short, and 427 times 4 is 1708.
  EXPECT_EQ(audio.size(), 1708u);
  EXPECT_EQ(audio, base64_encode(chunk));
  // Two bytes remain in the last group, so exactly one padding sign closes the text.
  EXPECT_TRUE(audio.ends_with("=") && !audio.ends_with("=="));
  // No character of the Base64 alphabet is escaped in the frame, not even the slash, so the frame
  // grows by exactly the 1708 characters of audio.
  EXPECT_EQ(frame.size(), std::string_view(R"({"data":{"audio":"","status":1},"service":"asr"})").size() + 1708);
}

TEST(AsrResult, EachAnswerItsEvent) {
  struct Case {
    std::string answer;
    AsrEvent event;
  };
  const std::string failed = "语音识别失败，请稍后重试";
  // The rows fix the order of the checks: a nonzero integer code wins over any data, then status 2
  // ends the stream, then is_complete separates a final from a partial text. The number
  // 18446744073709551618 is 2 to the 64th plus 2; if it wrapped round it would read as status 2
  // and end the stream, so the row expects a partial text instead. Blank means whitespace
  // including U+3000, yet a message that is not blank keeps its outer spaces.
  const std::vector<Case> cases = {
      // Refusals: the code is checked before anything else, a blank message gives the fixed text.
      {R"({"code":401,"message":"  "})", AsrError{401, failed}},
      {R"({"code":401,"message":"\u3000\t"})", AsrError{401, failed}},
      {R"({"code":401})", AsrError{401, failed}},
      {R"({"code":401,"message":7})", AsrError{401, failed}},
      {R"({"code":-3,"message":" denied "})", AsrError{-3, " denied "}},
      {R"({"code":500,"message":"busy","data":{"text":"hi","status":2}})", AsrError{500, "busy"}},
      {R"({"code":-9223372036854775808,"message":"m"})", AsrError{INT64_MIN, "m"}},
      // A code that is no integer within i64 counts as 0: the answer is read for its data.
      {R"({"code":401.0,"message":"x","data":{"text":"hi"}})", AsrPartial{"hi"}},
      {R"({"code":4e2,"data":{"text":"hi"}})", AsrPartial{"hi"}},
      {R"({"code":"401","data":{"text":"hi"}})", AsrPartial{"hi"}},
      {R"({"code":9223372036854775808,"data":{"text":"hi"}})", AsrPartial{"hi"}},
      {R"({"code":0,"message":"ok","data":{"text":"hi"}})", AsrPartial{"hi"}},
      // The last answer.
      {R"({"code":0,"data":{"text":"你好","is_complete":true,"status":2}})", AsrEnded{"你好"}},
      {R"({"data":{"text":"你好","status":2}})", AsrEnded{"你好"}},
      {R"({"data":{"text":"","status":2}})", AsrEndedEmpty{}},
      {R"({"data":{"status":2}})", AsrEndedEmpty{}},
      {R"({"data":{"text":5,"status":2}})", AsrEndedEmpty{}},
      // A status that is no integer within i64 is absent.
      {R"({"data":{"text":"a","status":2.0}})", AsrPartial{"a"}},
      {R"({"data":{"text":"a","status":18446744073709551618}})", AsrPartial{"a"}},
      {R"({"data":{"text":"a","status":"2"}})", AsrPartial{"a"}},
      // Segments.
      {R"({"code":0,"data":{"text":"hello","is_complete":false,"status":1}})", AsrPartial{"hello"}},
      {R"({"code":0,"data":{"text":"hello","is_complete":true,"status":1}})", AsrFinal{"hello"}},
      {R"({"data":{"text":"hello","is_complete":"true"}})", AsrPartial{"hello"}},
      {R"({"data":{"text":"  ","is_complete":true}})", AsrFinal{"  "}},
      // Nothing to show.
      {R"({"data":{"text":"","is_complete":true,"status":1}})", AsrIgnore{}},
      {R"({"data":{"text":null}})", AsrIgnore{}},
      {R"({"code":0})", AsrIgnore{}},
      {R"({"data":[1]})", AsrIgnore{}},
      {R"({"data":"hello"})", AsrIgnore{}},
      {R"([{"data":{"text":"hello"}}])", AsrIgnore{}},
      {R"("hello")", AsrIgnore{}},
      {R"({"data":{"text":"hello"})", AsrIgnore{}},
      {"not json", AsrIgnore{}},
      {"", AsrIgnore{}},
  };
  // The raw answer is printed on a mismatch, as the rows have no names of their own.
  for (const Case& c : cases) EXPECT_EQ(asr_result(c.answer), c.event) << c.answer;
}

}  // namespace
}  // namespace tavn
