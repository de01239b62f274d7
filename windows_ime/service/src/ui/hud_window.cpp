// SPDX-License-Identifier: Apache-2.0
#include "ui/hud_window.h"

#include <algorithm>
#include <utility>

#include "gfx/hud_painter.h"
#include "gfx/hud_parameters.h"
#include "gfx/theme_palette.h"
#include "platform/window_system/shell.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_timers.h"
#include "settings/settings.h"
#include "shared_state/hud_voice_record.h"
#include "ui/accessible_name.h"
#include "ui/candidate_buttons.h"
#include "ui/hud_accessible_buttons.h"
#include "ui/hud_crossfade.h"
#include "ui/hud_reset.h"
#include "ui/layered_present.h"
#include "ui/show_no_activate.h"
#include "ui/ui_snapshots.h"
#include "ui/work_area.h"

namespace tavn {
namespace {

// Drives the HUD pill from request to screen, with all lasting state in state.hud. hud_turn builds
// a status and passes it to update_hud, where take_status starts the enter, exit or change clock;
// those clocks give the progress from which the pill is painted, placed and presented. Only after
// a successful present does take_presented bring the window's buttons, click areas and accessible
// name in line with the picture. A repeating timer runs while something moves, and reset_hud_state
// ends the pill once its exit is complete.
constexpr std::string_view kStopKey = "hud.stop";
constexpr std::string_view kCloseKey = "ui.close";
constexpr std::string_view kRecordingKey = "hud.recording";
constexpr std::string_view kFinishingKey = "hud.finishing";

// The defaults describe a pill at rest: not leaving, fully entered, no change under way.
struct Progress {
  double exit = 0.0;  // 0 while not exiting
  double enter = 1.0;
  double transition = 1.0;
};

// A clock that never started counts as finished. The minimum keeps the unsigned subtraction from
// wrapping when the start is later than now: start 100 and now 90 give 0 elapsed, not a huge
// number.
double progress_since(std::optional<std::uint64_t> start, std::uint64_t now, std::uint64_t duration_ms) {
  if (!start) return 1.0;
  return hud_progress(now - std::min(*start, now), duration_ms);
}

std::shared_ptr<const Settings> hud_settings(UiState& state) {
  // The store is asked first; the UI's snapshot serves only when there is a UI and no store.
  if (state.store || !state.ui) return store_settings(state.store.get());
  return ui_settings_snapshot(*state.ui);
}

// The status shown compared with the one asked for; clocks started where something begins.
void take_status(HudPart& hud, std::optional<HudStatus> status, std::uint64_t now) {
  if (!status) {
    // Set once, so repeated updates without a status let the exit run on instead of restarting it.
    if (!hud.exit_clock) hud.exit_clock = now;
    return;
  }
  if (!hud.current) {
    hud.enter_clock = now;
  } else if (!same_hud_status(*hud.current, *status)) {
    // The old status must be moved out before current is overwritten below. A second change during
    // a fade makes the status shown last the outgoing one and restarts the clock.
    hud.outgoing = std::move(hud.current);
    hud.transition_clock = now;
  }
  // Replaced even when it counts as the same status, so that new microphone levels reach the
  // painter.
  hud.current = std::move(*status);
  // A status that arrives during the exit calls it off. The enter clock is left alone because
  // current was still held, so the pill does not enter again.
  hud.exit_clock.reset();
}

HudMode painter_mode(const HudStatus& status) {
  switch (status.kind) {
    case kHudLanguageKind:
      return status.variant == 1 ? HudMode::Latin : HudMode::Language;
    case kHudRecordingKind:
      return HudMode::Recording;
    case kHudFinishingKind:
      return HudMode::Finishing;
    default:
      return HudMode::Message;
  }
}

struct Look {
  ToolWindowColors colors;
  UiTables texts;
  std::uint32_t dpi = 96;
  // Set when the system's client area animations are off: the glyph stands still and there is
  // neither crossfade nor slide, though enter and exit progress still feed the alpha.
  bool reduced = false;
};

HudFrame paint_status(const HudStatus& status, const Look& look, FontStore& fonts, HudButton hovered) {
  HudView view;
  view.text = status.text;
  view.levels = status.levels;
  view.dpi = look.dpi;
  set_hud_colors(view, look.colors);
  view.mode = painter_mode(status);
  view.still_glyph = look.reduced;
  view.stop_hovered = hovered == HudButton::Stop;
  view.close_hovered = hovered == HudButton::Cancel;
  return paint_hud(view, fonts, hud_parameters(), look.texts);
}

struct Picture {
  Pixmap pixmap;
  std::optional<PixelRect> stop;
  std::optional<PixelRect> close;
};

// Moves a button's area along with its pill: in a crossfade the incoming pill may sit lower in the
// combined picture, so y 6 with an offset of 4 becomes 10. A button that is not visible has no
// area.
std::optional<PixelRect> moved_down(bool visible, const PixelBox& box, std::int32_t dy) {
  if (!visible) return std::nullopt;
  return PixelRect{box.x, box.y + static_cast<float>(dy), box.width, box.height};
}

// The new pill alone, or over the outgoing one while a change fades.
std::optional<Picture> hud_picture(HudPart& hud, const Look& look, FontStore& fonts, double transition) {
  // Needs hud.current to be set; update_hud calls this only after take_status, which leaves it so.
  HudFrame frame = paint_status(*hud.current, look, fonts, hud.hovered);
  if (!frame.pixmap) return std::nullopt;
  std::int32_t dy = 0;
  std::optional<Pixmap> shown = std::move(frame.pixmap);
  if (transition < 1.0 && !look.reduced && hud.outgoing) {
    // The outgoing pill is painted without hover, since the pointer's state belongs to the new
    // one.
    HudFrame old = paint_status(*hud.outgoing, look, fonts, HudButton::None);
    std::optional<HudCrossfade> both;
    if (old.pixmap) both = compose_hud_crossfade(*old.pixmap, *shown, hud_crossfade_weight(transition));
    // Without the old picture the new one shows alone rather than not at all.
    if (both) {
      shown = std::move(both->pixmap);
      dy = both->incoming_offset;
    }
  } else {
    // With the change over, or motion reduced, the old status is no longer needed and is released.
    hud.outgoing.reset();
  }
  return Picture{std::move(*shown), moved_down(frame.stop_visible, frame.stop_rect, dy),
                 moved_down(frame.close_visible, frame.close_rect, dy)};
}

// The legacy fields the clicks read, kept from the current status.
void mirror_status(HudPart& hud) {
  const bool exiting = hud.exit_clock.has_value();
  hud.closing = exiting;
  if (!hud.current) return;
  hud.kind = hud.current->kind;
  hud.session = hud.current->session;
  hud.generation = hud.current->utterance;
}

// The close button acts on a voice session while recording or finishing, the stop button only
// while recording. A leaving pill gets an empty identity, so its buttons name no session.
HudButtonIdentity identity_for(const HudPart& hud, bool close_slot) {
  if (hud.exit_clock || !hud.current) return {};
  const std::uint8_t kind = hud.current->kind;
  const bool voice = kind == kHudRecordingKind || (kind == kHudFinishingKind && close_slot);
  return HudButtonIdentity{voice, hud.current->session, hud.current->utterance};
}

void take_presented(UiState& state, const Picture& picture, const Look& look) {
  HudPart& hud = state.hud;
  // The HUD now has the window, so the candidate list's buttons, layout, hover and press state go;
  // otherwise they would describe a picture that is no longer there.
  destroy_candidate_buttons(state.accessible_action_buttons);
  state.layout = std::monostate{};
  state.has_layout = false;
  state.hovered = {};
  state.pressed = {};
  show_no_activate(state.host, hud.shown);
  state.shown = true;  // so that hiding the candidate window later hides what the HUD showed
  hud.width = static_cast<std::int32_t>(picture.pixmap.width());
  hud.height = static_cast<std::int32_t>(picture.pixmap.height());

  // A leaving pill is treated as a plain notice here, which empties both rectangles below and so
  // withdraws the buttons while the picture is still fading.
  const bool live = hud.current && !hud.exit_clock;
  const std::uint8_t kind = live ? hud.current->kind : kHudNoticeKind;
  hud.stop_rect = kind == kHudRecordingKind ? picture.stop : std::nullopt;
  hud.cancel_rect = kind == kHudRecordingKind || kind == kHudFinishingKind ? picture.close : std::nullopt;

  sync_hud_button(state.host, hud.buttons[0], hud.button_slots[0],
                  HudButtonWish{hud.stop_rect, kHudStopCommand, localized_text(look.texts, kStopKey),
                                identity_for(hud, false)});
  sync_hud_button(state.host, hud.buttons[1], hud.button_slots[1],
                  HudButtonWish{hud.cancel_rect, kHudCancelCommand, localized_text(look.texts, kCloseKey),
                                identity_for(hud, true)});

  // The name follows the status itself, so a leaving pill keeps the name it had.
  const HudStatus& shown = *hud.current;
  const std::string name = shown.kind == kHudRecordingKind   ? localized_text(look.texts, kRecordingKey)
                           : shown.kind == kHudFinishingKind ? localized_text(look.texts, kFinishingKey)
                                                             : shown.text;
  if (name != hud.accessible_name) {
    (void)set_accessible_name(state.host, name);
    hud.accessible_name = name;
    // Tells reset_hud_state that the host window carries properties to be cleared.
    hud.host_accessible = true;
  }
}

}  // namespace

bool update_hud(UiState& state, std::optional<HudStatus> status, const HudAnchor& anchor, bool candidates_waiting) {
  HudPart& hud = state.hud;
  const std::uint64_t now = window_clock_now();
  // A language pill skips its exit animation when candidates wait, so the caller can draw the list
  // in this same turn.
  if (!status && hud.current && hud.current->kind == kHudLanguageKind && candidates_waiting) {
    reset_hud_state(state);
    return false;
  }
  if (!status && !hud.current) return false;
  take_status(hud, std::move(status), now);

  const HudMotionTokens& motion = hud_parameters().motion;
  Progress progress;
  if (hud.exit_clock) {
    progress.exit = progress_since(hud.exit_clock, now, motion.exit_ms);
    // The exit is complete: the state is cleared before anything is painted, and the window is
    // free for the caller.
    if (progress.exit >= 1.0) {
      reset_hud_state(state);
      return false;
    }
  }
  progress.enter = progress_since(hud.enter_clock, now, motion.enter_ms);
  progress.transition = progress_since(hud.transition_clock, now, motion.transition_ms);
  mirror_status(hud);

  const std::shared_ptr<const Settings> settings = hud_settings(state);
  Look look;
  look.colors = tool_window_palette(resolve_skin_palette(Skin::Paper, resolve_dark_mode(settings->theme)),
                                    settings->app_theme);
  look.texts = ui_string_tables(settings->ui_language);
  look.dpi = anchor.dpi;
  look.reduced = !client_area_animation();
  if (!state.fonts) return false;
  const std::optional<Picture> picture = hud_picture(hud, look, *state.fonts, progress.transition);
  if (!picture) return false;

  const auto width = static_cast<std::int32_t>(picture->pixmap.width());
  const auto height = static_cast<std::int32_t>(picture->pixmap.height());
  const WindowPoint at = place_hud(anchor, width, height, work_area_near(WindowPoint{anchor.x, anchor.y}));
  const bool exiting = hud.exit_clock.has_value();
  const double remaining = exiting ? hud_exit_remaining(progress.exit) : hud_enter_remaining(progress.enter);
  // The DPI is held to at least 48, the same floor hud_scaled_px uses.
  const int slide = look.reduced ? 0 : hud_slide_px(motion.offset, std::max<std::uint32_t>(anchor.dpi, 48), remaining);

  // A failed present is tried again at the next update; the timer below keeps those coming.
  if (present_layered(state.host, picture->pixmap, at.x, at.y + slide, hud_alpha(remaining)) == 0) {
    take_presented(state, *picture, look);
  }

  // With reduced motion a change of status has no frames in between, so it alone does not keep the
  // timer running.
  const bool animating = progress.enter < 1.0 || exiting || (progress.transition < 1.0 && !look.reduced);
  if (animating) {
    (void)set_timer(state.host, kHudFrameTimer, kHudMotionPeriodMs);
  } else {
    (void)kill_timer(state.host, kHudFrameTimer);
  }
  return true;
}

bool hud_turn(UiState& state, const HudTurn& turn) {
  std::optional<HudStatus> status;
  if (state.ui) status = hud_status_from(current_hud_record(*state.ui), turn.notice);
  // Dropping the status here lets update_hud clear a language pill at once; a pill of another kind
  // leaves through its normal exit.
  if (status && status->kind == kHudLanguageKind && turn.has_candidates) status.reset();
  const HudAnchor anchor{turn.caret.x, turn.caret.y, turn.caret.h, turn.caret.dpi};
  return update_hud(state, std::move(status), anchor, turn.has_candidates);
}

}  // namespace tavn
