// SPDX-License-Identifier: Apache-2.0
#pragma once
// A text service activated on its Chinese profile against a service of the test's own that
// answers each KeyEvent as the test scripts it, encoded as the landed service encodes answers, and
// keeps every request, read back as the service decodes them.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "focus_fixture.h"
#include "ipc/message_codecs.h"

namespace tavn::tip::testing {

inline Response eaten_reply() {
  response::KeyResponse reply;
  reply.eaten = true;
  return Response{reply};
}

class KeyServiceTest : public TextServiceTest {
 protected:
  using KeyAnswer = std::function<Response(const request::KeyEvent&)>;

  void SetUp() override {
    TextServiceTest::SetUp();
    service_fake_ = &serve([this](const std::string& text) -> std::optional<std::string> {
      if (drop_next_.exchange(false)) return std::nullopt;
      const Result<Request> decoded = decode_request(text);
      if (!decoded) return frame(R"({"t":"Ack"})");
      const auto& request = static_cast<const Request::Base&>(*decoded);
      if (std::holds_alternative<request::Hello>(request)) {
        std::lock_guard guard(mutex_);
        return hello_ack(hello_extra_);
      }
      if (std::holds_alternative<request::InputLanguage>(request)) {
        std::lock_guard guard(mutex_);
        return frame(R"({"t":"InputLanguage","lang":")" + language_ + R"("})");
      }
      if (const auto* key = std::get_if<request::KeyEvent>(&request)) {
        KeyAnswer answer;
        {
          std::lock_guard guard(mutex_);
          answer = answer_;
        }
        std::string body;
        encode_response(answer ? answer(*key) : Response{response::KeyResponse{}}, body);
        return frame(body);
      }
      if (std::optional<Response> scripted = scripted_answer(*decoded)) {
        std::string body;
        encode_response(*scripted, body);
        return frame(body);
      }
      if (std::holds_alternative<request::CandidateAction>(request) ||
          std::holds_alternative<request::PreservedKey>(request)) {
        return frame(R"({"t":"KeyResponse"})");
      }
      return frame(R"({"t":"Ack"})");
    });
  }
  void TearDown() override {
    for (auto& context : contexts_) (void)context->terminate_all_compositions();
    (void)host_.unload_text_service();
    contexts_.clear();
    {
      std::lock_guard guard(mutex_);
      answer_ = nullptr;
      request_answer_ = nullptr;
    }
    TextServiceTest::TearDown();
  }

  // A press's test phase is answered eaten, its real call with reply; a release is left alone.
  void answer_real(Response reply) {
    answer([reply = std::move(reply)](const request::KeyEvent& key) {
      if (key.key_up) return Response{response::KeyResponse{}};
      return key.test_only ? eaten_reply() : reply;
    });
  }
  void answer(KeyAnswer answer) {
    std::lock_guard guard(mutex_);
    answer_ = std::move(answer);
  }
  // Any other request the test answers itself (none: the usual answer).
  using RequestAnswer = std::function<std::optional<Response>(const Request&)>;
  void answer_requests(RequestAnswer answer) {
    std::lock_guard guard(mutex_);
    request_answer_ = std::move(answer);
  }
  // What the next handshakes answer besides acceptance, e.g. R"(,"preserved":[...])".
  void handshake_with(std::string extra) {
    std::lock_guard guard(mutex_);
    hello_extra_ = std::move(extra);
  }
  // The service closes the connection at the next request.
  void drop_next_request() { drop_next_ = true; }
  void service_language(std::string language) {
    std::lock_guard guard(mutex_);
    language_ = std::move(language);
  }

  void start(DWORD flags = 0) {
    make_profile_active();
    ASSERT_TRUE(host_.activate_text_service(service_, flags).has_value());
  }
  // A focused document with text and the caret at its end, its focus reported.
  sim::SimContext& open(std::u16string text, sim::DocumentWindow window = {}) {
    contexts_.push_back(host_.new_document(std::move(text), std::move(window)));
    sim::SimContext& context = *contexts_.back();
    context.set_selection(context.text().size(), context.text().size());
    (void)host_.focus_document(context);
    return context;
  }
  std::string line(const sim::SimContext& context) const { return host_.render_document(context); }

  std::size_t request_count() const { return service_fake_->requests().size(); }
  // The requests from the index on, as the service reads them.
  std::vector<Request> sent(std::size_t from = 0) const {
    std::vector<Request> found;
    const std::vector<std::string> all = service_fake_->requests();
    for (std::size_t i = from; i < all.size(); ++i) {
      Result<Request> decoded = decode_request(all[i]);
      EXPECT_TRUE(decoded.has_value()) << all[i];
      if (decoded) found.push_back(std::move(*decoded));
    }
    return found;
  }
  template <class T>
  std::vector<T> sent_of(std::size_t from = 0) const {
    std::vector<T> found;
    for (const Request& request : sent(from)) {
      if (const auto* typed = std::get_if<T>(&static_cast<const Request::Base&>(request))) found.push_back(*typed);
    }
    return found;
  }
  std::vector<std::string_view> names(std::size_t from = 0) const {
    std::vector<std::string_view> found;
    for (const Request& request : sent(from)) found.push_back(request_name(request));
    return found;
  }

  FakeService* service_fake_ = nullptr;
  std::vector<com::ComPtr<sim::SimContext>> contexts_;

 private:
  std::optional<Response> scripted_answer(const Request& request) {
    RequestAnswer answer;
    {
      std::lock_guard guard(mutex_);
      answer = request_answer_;
    }
    return answer ? answer(request) : std::nullopt;
  }

  std::mutex mutex_;
  KeyAnswer answer_;
  RequestAnswer request_answer_;
  std::string language_ = "zh";
  std::string hello_extra_;
  std::atomic<bool> drop_next_{false};
};

}  // namespace tavn::tip::testing
