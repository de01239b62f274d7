// SPDX-License-Identifier: Apache-2.0
#include "session/shared_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "session/service_context.h"
#include "session/session_engine.h"
#include "shared_state/announce.h"
#include "shared_state/ui_post.h"

namespace tavn {
namespace {

// Checks that the records shared across the service start out empty and joined to the right hub: a
// UI handle is built on a hub, probed for focus and made to announce a language, then a service
// context is built from both. Events are read back by a helper that empties a connection's queue
// in order; its deadline is the present moment, so it returns at once when nothing is left.
std::vector<ServerEvent> drained(EventHub& hub, std::uint64_t connection) {
  std::vector<ServerEvent> events;
  while (auto event = hub.wait_session_event(connection, EventHub::Clock::now())) events.push_back(*event);
  return events;
}

TEST(SharedRecords, TheUiHandleStartsEmptyWithItsLanguageAndAnnouncesToItsHub) {
  std::shared_ptr<EventHub> hub = new_event_hub();
  {
    auto state = hub->state_for_tests().lock();
    ASSERT_TRUE(state.has_value());
    EXPECT_FALSE((*state)->closed);
    EXPECT_TRUE((*state)->shared_queue.empty());
    EXPECT_TRUE((*state)->registry.empty());
    EXPECT_FALSE((*state)->owner.has_value());
  }
  std::shared_ptr<UiHandle> ui = new_ui_handle(hub, Language::Ug);

  EXPECT_EQ(ui->host_window.load(), nullptr);
  EXPECT_FALSE(ui->redraw_pending.load());
  EXPECT_EQ(ui->current_language.load(), Language::Ug);
  ASSERT_TRUE(ui->focus_probe);
  // Headless no window has the focus; the focused session's own report answers instead.
  UiPendingState registry;
  // The probe needs both a focused connection and a window reported by that same connection. Focus
  // on 4 with only connection 3's window gives nothing; once 4 reports 0x40, that is the answer,
  // until the focus is cleared.
  EXPECT_EQ(ui->focus_probe(registry), std::nullopt);
  registry.focused_connection = 4;
  EXPECT_EQ(ui->focus_probe(registry), std::nullopt);
  registry.connection_host_windows[3] = 0x30;
  EXPECT_EQ(ui->focus_probe(registry), std::nullopt);
  registry.connection_host_windows[4] = 0x40;
  EXPECT_EQ(ui->focus_probe(registry), 0x40U);
  registry.focused_connection.reset();
  EXPECT_EQ(ui->focus_probe(registry), std::nullopt);
  const Settings defaults;
  EXPECT_EQ(*ui->settings_copy.lock().value()->get(), defaults);
  EXPECT_EQ(defaults.input_language, "zh");
  EXPECT_EQ(defaults.win_font_size, 18);
  EXPECT_TRUE(ui->commands.lock().value()->empty());
  EXPECT_TRUE(ui->clipboard_rows.lock().value()->empty());
  EXPECT_TRUE(ui->phrase_rows.lock().value()->empty());
  {
    auto state = ui->state.lock();
    EXPECT_TRUE((*state)->connection_languages.empty());
    EXPECT_FALSE((*state)->pending_language.has_value());
  }

  // Quitting before the UI thread has a window asks nothing of anyone.
  post_ui_quit(*ui);
  EXPECT_FALSE(ui->redraw_pending.load());

  // The language switch reaches the sessions of the hub it was given.
  hub->register_input_session(3, "tip", 9);
  // The announcement is read from this connection's queue, so it is registered and made the active
  // event session first.
  hub->activate_event_session(3);
  // The guard is a temporary that unlocks at the end of the statement, before the announcement
  // reads the state. Bo differs from the handle's Ug, so the event shows that the pending language
  // was used.
  ui->state.lock().value()->pending_language = Language::Bo;
  announce_input_language(*ui);
  EXPECT_EQ(drained(*hub, 3), std::vector<ServerEvent>{server_event::ActivateLang{"bo"}});
}

TEST(SharedRecords, TheServiceContextTakesTheHubItIsGiven) {
  std::shared_ptr<EventHub> hub = new_event_hub();
  std::shared_ptr<UiHandle> ui = new_ui_handle(hub, Language::Zh);
  auto context = make_service_context(nullptr, ui, nullptr, hub);
  EXPECT_EQ(context->hub, hub);
  // The engine manager holds a bare pointer, so it does not keep the hub alive; the context's
  // shared pointer does.
  EXPECT_EQ(context->engines->events, hub.get());
  EXPECT_EQ(context->ui, ui);
}

}  // namespace
}  // namespace tavn
