// SPDX-License-Identifier: Apache-2.0
#pragma once
// Sessions with a Chinese engine for the candidate queries: the scripted zh engine (rows made for
// the count asked, page calls that can be held back until the test lets them go), the session's
// engine operations replaceable one by one, and a service context whose hub announces the worker's
// pages.
#include <gtest/gtest.h>

#include <chrono>
#include <fmt/format.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../engine_mgr/engine_ops_fixture.h"
#include "candidate_task/candidate_task.h"
#include "eventually/eventually.h"
#include "session/candidate_queries.h"
#include "session/chinese_page.h"
#include "scripted_pages/scripted_pages.h"
#include "scripted_pages/test_service_context.h"

namespace tavn::testdata {

class CandidateSessionTest : public EngineOpsTest {
 protected:
  void SetUp() override {
    EngineOpsTest::SetUp();
    context_ = make_test_service_context(dir_ / "data", *log_);
  }
  void TearDown() override {
    script_->release();
    std::vector<std::weak_ptr<CandidateTask>> tasks;
    for (auto& session : sessions_) tasks.push_back(session->task);
    for (auto& session : sessions_) end_test_session(*session);
    sessions_.clear();
    // The workers run on detached threads: one still finishing a released page when the test
    // program exits would write into objects the exit has already destroyed.
    for (const auto& task : tasks) {
      EXPECT_TRUE(eventually([&task] { return task.expired(); }, std::chrono::seconds(10)))
          << "a candidate worker did not end";
    }
    engine_.reset();
    EngineOpsTest::TearDown();
  }

  // A zh session over the scripted engine, its worker running when asynchronous.
  InputSession& zh_session(bool asynchronous, std::uint64_t connection = 1) {
    if (!engine_) {
      std::string error;
      engine_ = scripted_zh_engine(dir_, chinese_source(script_), log_, error);
      EXPECT_NE(engine_, nullptr) << error;
    }
    auto session = make_test_session(context_, connection);
    session->language = Language::Zh;
    session->engine = engine_;
    session->asynchronous = asynchronous;
    session->native_mode = false;
    session->bind_generation = 7;
    context_->hub->register_input_session(connection, fmt::format("s{}", connection), 0);
    context_->hub->activate_event_session(connection);
    sessions_.push_back(std::move(session));
    return *sessions_.back();
  }

  // Types keys and runs the query the way a key does: at once, or handed to the worker.
  static void type(InputSession& session, std::string keys) {
    session.composing = std::move(keys);
    query_candidates(session, false);
    submit_candidate_task(session);
  }

  std::optional<ServerEvent> next_event(std::uint64_t connection = 1,
                                        std::chrono::milliseconds within = std::chrono::seconds(10)) {
    return context_->hub->wait_session_event(connection, EventHub::Clock::now() + within);
  }

  // Waits for CandidatesReady and adopts the page it announces.
  bool refresh(InputSession& session) {
    auto event = next_event(session.connection_id);
    if (!event) return false;
    const auto* ready = std::get_if<server_event::CandidatesReady>(&*event);
    if (ready == nullptr) return false;
    return adopt_task_result(session, take_task_result(*session.task, ready->generation, ready->revision));
  }

  static std::vector<std::string> texts(const std::vector<SessionRow>& rows) {
    std::vector<std::string> out;
    for (const SessionRow& row : rows) out.push_back(row.cand.text);
    return out;
  }

  std::shared_ptr<ChineseScript> script_ = std::make_shared<ChineseScript>();
  std::shared_ptr<NativeEngine> engine_;
  std::shared_ptr<ServiceContext> context_;
  std::vector<std::unique_ptr<InputSession>> sessions_;
};

}  // namespace tavn::testdata
