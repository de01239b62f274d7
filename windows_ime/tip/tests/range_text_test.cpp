// SPDX-License-Identifier: Apache-2.0
// A range read up to a limit, as the commit read-back and the text before the caret read it: the
// whole text when it holds at most the limit, in pieces of 256 units, and false one unit past it.
#include "range_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sim/host.h"
#include "sim_test_session.h"

namespace tavn::tip {
namespace {

using sim::ComPtr;
using tsf::ITfRange;

constexpr tsf::TfClientId kClient = 7;

class RangeText : public ::testing::Test {
 protected:
  void in_read_session(const std::function<void(tsf::TfEditCookie)>& body) {
    const auto session = sim::fixtures::TestSession::make_void(body);
    com::HRESULT result = com::E_FAIL;
    ASSERT_EQ(context->RequestEditSession(kClient, session.get(), tsf::TF_ES_SYNC | tsf::TF_ES_READ, &result), com::S_OK);
  }
  ComPtr<ITfRange> whole(tsf::TfEditCookie cookie) {
    ComPtr<ITfRange> made;
    tsf::LONG moved = 0;
    EXPECT_EQ(context->GetStart(cookie, made.put()), com::S_OK);
    EXPECT_EQ(made->ShiftEnd(cookie, static_cast<tsf::LONG>(text.size()), &moved, nullptr), com::S_OK);
    return made;
  }

  sim::SimHost host;
  std::u16string text = std::u16string(600, u'a') + u"bc";  // three pieces of 256
  ComPtr<sim::SimContext> context = host.focus_new_document(text);
};

TEST_F(RangeText, ARangeOfExactlyTheLimitIsReadWholeAndOneUnitMoreIsRefused) {
  in_read_session([&](tsf::TfEditCookie cookie) {
    const ComPtr<ITfRange> range = whole(cookie);
    std::u16string read;
    EXPECT_TRUE(ReadRangeText(range.get(), cookie, text.size(), read));
    EXPECT_EQ(read, text);
    EXPECT_FALSE(ReadRangeText(range.get(), cookie, text.size() - 1, read)) << "one unit past the limit";
    EXPECT_TRUE(ReadRangeText(range.get(), cookie, text.size() + 10, read)) << "a limit above the text";
    EXPECT_EQ(read, text);
    EXPECT_FALSE(ReadRangeText(range.get(), cookie, 0x80000000ULL, read)) << "a limit beyond what a read may ask";
    EXPECT_FALSE(ReadRangeText(nullptr, cookie, 10, read));
  });
}

}  // namespace
}  // namespace tavn::tip
