// SPDX-License-Identifier: Apache-2.0
#include "session/service_context.h"

#include <gtest/gtest.h>

#include "session/session_engine.h"
#include "shared_state/announce.h"

namespace tavn {
namespace {

TEST(ServiceContext, TheHubHearsTheEngineManagerAndTheLanguageSwitchAndTheUiReadsTheCatalog) {
  auto ui = std::make_shared<UiHandle>();
  auto context = make_service_context(nullptr, ui, nullptr);
  EventHub& hub = *context->hub;
  EXPECT_EQ(context->engines->events, &hub);
  hub.register_input_session(1, "tip", 7);
  hub.activate_event_session(1);

  context->engines->events->notify_engine_event(1, server_event::EngineReady{"zh", 2});
  ui->state.lock().value()->pending_language = Language::MnCyrl;
  announce_input_language(*ui);
  std::vector<ServerEvent> events;
  while (auto event = hub.wait_session_event(1, EventHub::Clock::now())) events.push_back(*event);
  EXPECT_EQ(events, (std::vector<ServerEvent>{server_event::EngineReady{"zh", 2},
                                              server_event::ActivateLang{"mn_cyrl"}}));
  EXPECT_EQ(ui->text(UiLanguage::En, "lang.mn_cyrl"), "Cyrillic Mongolian");

  std::shared_ptr<ServiceContext> held = context;
  drop_connection_context(held);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(context.use_count(), 1);
}

}  // namespace
}  // namespace tavn
