// SPDX-License-Identifier: Apache-2.0
#pragma once
// A text service activated in the simulated host with a service of the test's own that answers
// everything and keeps each request, read back as the service decodes them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ipc/message_codecs.h"
#include "json_value.h"
#include "text_service_fixture.h"

namespace tavn::request {

// What a failing comparison shows.
inline void PrintTo(const FocusChanged& change, std::ostream* out) {
  *out << "{window " << (change.host_window ? std::to_string(*change.host_window) : "none") << ", password "
       << change.in_password << ", text ";
  if (change.host_utf16) {
    *out << "[";
    for (const std::uint16_t unit : *change.host_utf16) *out << unit << " ";
    *out << "]";
  } else {
    *out << "none";
  }
  *out << ", start " << change.document_start << ", focused "
       << (change.focused ? (*change.focused ? "true" : "false") : "none") << "}";
}

}  // namespace tavn::request

namespace tavn::tip::testing {

inline std::string request_type(const std::string& request) {
  const json::ValuePtr parsed = json::parse(request.data(), request.size());
  std::string type;
  if (parsed) (void)parsed->GetString("t", type);
  return type;
}

class FocusTest : public TextServiceTest {
 protected:
  void SetUp() override {
    TextServiceTest::SetUp();
    recorder_ = &serve([](const std::string& request) -> std::optional<std::string> {
      const std::string type = request_type(request);
      if (type == "Hello") return hello_ack();
      if (type == "CandidateAction" || type == "PreservedKey") return frame(R"({"t":"KeyResponse"})");
      if (type == "InputLanguage") return frame(R"({"t":"InputLanguage","lang":"zh"})");
      return frame(R"({"t":"Ack"})");
    });
  }
  void TearDown() override {
    for (auto& context : contexts_) (void)context->terminate_all_compositions();
    (void)host_.unload_text_service();
    contexts_.clear();
    TextServiceTest::TearDown();
  }

  // Activated with the channel up: a connection made during a report makes the next one new.
  void start(DWORD flags = 0) {
    ASSERT_TRUE(host_.activate_text_service(service_, flags).has_value());
    if (recorder_ != nullptr) {
      ASSERT_TRUE(service_->PushProfile());
    }
  }
  // A document with text and the caret at its end, focused.
  sim::SimContext& open(std::u16string text, sim::DocumentWindow window = {}) {
    sim::SimContext& context = open_unfocused(std::move(text), std::move(window));
    (void)host_.focus_document(context);
    return context;
  }

  // A document of its own with the caret at its end, not focused yet.
  sim::SimContext& open_unfocused(std::u16string text, sim::DocumentWindow window = {}) {
    contexts_.push_back(host_.new_document(std::move(text), std::move(window)));
    sim::SimContext& context = *contexts_.back();
    context.set_selection(context.text().size(), context.text().size());
    return context;
  }

  std::size_t request_count() const { return recorder_->requests().size(); }
  // The requests of one type from the index on.
  std::vector<std::string> sent_of(const std::string& type, std::size_t from = 0) const {
    const std::vector<std::string> all = recorder_->requests();
    std::vector<std::string> found;
    for (std::size_t i = from; i < all.size(); ++i) {
      if (request_type(all[i]) == type) found.push_back(all[i]);
    }
    return found;
  }
  // The FocusChanged requests from the index on, as the service reads them.
  std::vector<request::FocusChanged> focus_changes(std::size_t from = 0) const {
    std::vector<request::FocusChanged> changes;
    for (const std::string& sent : sent_of("FocusChanged", from)) {
      const Result<Request> decoded = decode_request(sent);
      EXPECT_TRUE(decoded.has_value()) << sent;
      if (!decoded) continue;
      const auto* change = std::get_if<request::FocusChanged>(&static_cast<const Request::Base&>(*decoded));
      EXPECT_NE(change, nullptr) << sent;
      if (change != nullptr) changes.push_back(*change);
    }
    return changes;
  }
  std::uint64_t window_of(const sim::SimContext& context) const { return host_.document_window(context).value; }

  FakeService* recorder_ = nullptr;
  std::vector<com::ComPtr<sim::SimContext>> contexts_;
};

}  // namespace tavn::tip::testing
