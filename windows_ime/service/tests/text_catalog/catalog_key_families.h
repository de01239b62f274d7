// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every text key the catalog documents hold, in their order: each line a family prefix and the
// names that follow it, as the keys are written down for translators.
#include <string_view>

namespace tavn::testdata {

// Holds the catalog's key list as plain text, so a key exists only once its family prefix and a
// name are joined: `voice.` with `bar.polishing` gives voice.bar.polishing. The prefix already
// ends in its dot, and names are parted by a comma and a space. Both halves may contain dots and
// prefixes nest (`item.` beside `item.tr.`), so a full key alone does not tell which line it came
// from. The raw literal opens with a line break, so splitting at newlines yields an empty first
// piece. Everything up to the closing delimiter is data, including anything written like a
// comment.
inline constexpr std::string_view kCatalogKeyFamilies = R"keys(
- `toolbar.`: voice_finishing, voice, voice_stop, ocr
- `voice.`: commit_failed, cancelled, bar.recognizing, bar.polishing
- `tool.`: replace_selection, insert_caret, result
- `msg.`: candidate_query_failed, hud.latin, candidate.unlearned, key.conflict, key.invalid, key.reserved_by_system, zh_trad.on, zh_trad.off, fullwidth.on, fullwidth.off, punct.on, punct.off, feedback_opened, feedback_fallback, diag_copied, phrase_panel_empty, voice_mic_fallback, saved, done, cleared, reset_done, clipboard_empty, clipboard_disabled, phrase_empty, network, panel_change_failed, settings_save_failed, service_unreachable, offline_mode_on, ai_disabled, need_login, ocr_running, ocr_empty, result_hint, switch_lang_hint, input_method_activation_failed, backup_done, restore_done, restore_partial, backup_deleted, task_running, phone_invalid, code_invalid, login_ok, logout_ok, app_name_empty, app_not_found, ai_input_empty, ai_filled, ai_no_output, copied, phrase_invalid, phrase_not_found, ctl.user_model_saved, ctl.user_model_cleared, ctl.pack_unloaded, ctl.service_reloaded, ctl.bad_reply, ctl.connect_failed, ctl.proto_mismatch, ctl.service_down, ctl.timeout, ctl.not_available, ctl.write_failed, ctl.read_failed, ctl.phrases_exported, ctl.phrases_imported, ctl.phrases_overwritten, ctl.phrases_bad_rows, ctl.clipboard_cleared, ctl.https_only, ctl.open_failed, feedback.subject, feedback.clip_template, sms_sent, device_name_empty, device_target_empty, device_not_found, device_removed, device_self_row, pairing_code, backup_none, backup_no_history, backup_history_row, update.missing, update.failed, update.uptodate, update.available, update.required, sync_unavailable, tr.no_target, tr.inserted, tr.no_image, tr.too_short, tr.recognizing, tr.recording, tr.mic_failed, offline.pick_lang, offline.busy, offline.download_started, offline.paused, offline.cancelled, offline.reverified, offline.deleted, tr.capture_failed, lexicon.bad_json, font.installed, tr.selection_too_long, update.install_failed, update.restart, update.open_failed
- `lang.`: bo, mvf, mn_cyrl, ug, kk_arab, zh, latin
- `sec.`: input, lang, appearance, shortcut, phrase, voice, account, sync, about, welcome, translate, offline_ai, wordpacks
- `item.group.`: mvf_encoding, lexicon, english_apps, ai, phrase, clipboard, devices, backup, faq, english_apps.tip, lexicon.tip
- `item.`: space_select_mode, auto_space_mixed, auto_numbering, pair_complete, symbol_autoconvert, zh_slash_comma, emoji_suggest, zh_mixed_english, offline_mode, offline_mode.tip, learning_enabled, incognito, incognito.tip, phrase_in_complete, mongolian_encoding_mode, bo_layout, bo_auto_tsheg, ug_auto_hamza, zh_punct_chinese, zh_traditional_output, zh_fuzzy_mask, panel_corner_radius, panel_padding, win_font_size, win_page_punct, win_candidate_layout, win_candidate_layout.tip, win_switch_hud, status_bar, zh_punct_ctrl_period, theme, skin, keyboard_preview, bo_space_tsheg, bo_space_tsheg.tip, app_theme, backdrop, key_sound, key_sound_volume, ui_language, latin_switch_key, latin_switch_key.tip, latin_switch_commits_composing, zh_fullwidth_ascii, voice_mic_id, voice_ai_polish, voice_ai_polish.tip, clipboard_enabled, clipboard_limit, clipboard_limit.tip, clipboard.clear, backup_restore_merge, phrase_enabled, phrase_recent_first, ai_enabled, ai_enabled.tip, game_mode, emoji_panel, auto_backup, sync_clipboard, sync_phrases, sync_lexicon, device.rename, device.remove, voice_language, update_auto_check, hotwords_enabled, tibetan_dialect, offline_ai_enabled, tryout.clear, zh_space_latin, zh_space_digit, double_space_period, double_space_period.tip, font.install_bundled, font.install_bundled.tip, candidate_preview, correction_mark, voice_punct_mode, voice_strip_trailing_punct, voice_digits_to_arabic, backup_restore_lexicon, backup_restore_settings, backup_restore_phrases, clipboard.empty
- `choice.`: space_select.auto, space_select.on, space_select.off, mvf_encoding.unicode, mvf_encoding.gb2010, mvf_encoding.android, mvf_encoding.menksoft, bo_layout.monlam, bo_layout.sambhota, bo_layout.microsoft, layout.horizontal, layout.vertical, theme.system, theme.light, theme.dark, apptheme.minimal, apptheme.paper, apptheme.indigo, apptheme.pine, ui_language.system, latin_switch.shift, latin_switch.ctrl_space, latin_switch.off, mic.default, clip_limit.20, clip_limit.50, clip_limit.100, dialect.wz, dialect.ad, dialect.kb, voice_punct.keep, voice_punct.strip, voice_punct.native, voice_lang.follow
- `item.recall.`: typo_correction, morph, abbrev, translit_fuzzy, num_assoc, phrase_assoc
- `hud.`: latin, recording, finishing, stop
- `item.ux.`: opt.input_lang, opt.keyboard_lang, txt.phrase_code, txt.phrase_code.tip, txt.phrase_text, txt.phrase_edit_text, txt.phrase_edit_code, txt.app_name, txt.app_name.tip, txt.ai_input, opt.ai_target, txt.login_phone, txt.login_code, opt.backup_lang, txt.device_name, txt.device_target, opt.wordpack_lang, txt.wordpack_target, opt.tr_src, opt.tr_dst, txt.tr_input, txt.tr_input.tip, txt.tr_ocr, txt.tryout, opt.lexicon_lang, txt.tryout.hint, txt.login_phone.hint, txt.login_code.hint, txt.tr_input.hint
- `backdrop.`: none, grassland, snowland, tianshan, desert, starry, aurora, mist, linen, tide, dusk, garden
- `skin.`: paper, indigo, pine, sand, minimal, grassland, snowland, tianshan, desert, starry, cloud_bubble, mint_bubble, berry_bubble
- `item.account.`: tool.ocr_files, status_out, send_code, login, logout, tool.ai, tool.voice, tool.ocr, tool.offline
- `batch_ocr.`: title, choose, choose_images, language, file_page, status, up, down, remove, result, start, stop, stopping, resume, copy_all, export, replace_title, replace_body, remove_body, copied, exported, language_body, files_filter, text_filter, export_name, queued, recognizing, done, failed, cancelled, preview, include, prepare_offline, needs_model, file_error, storage_error, account_changed, file_changed, units_range, choose_pages
- `item.key.`: toggle_lang, emoji, clipboard, voice, voice.tip, ocr, ai, zh_trad, fullwidth, punct, phrases, recording, translate
- `item.help.`: faq.enable, faq.enable.sub, faq.switch, faq.switch.sub, faq.offline, faq.offline.sub, faq.privacy, faq.privacy.sub, feedback, diagnostic, runtime, runtime.tip
- `dlg.`: translation_clear.title, translation_clear.body, restore_replace.title, restore_replace.body, restore_replace.confirm, clipboard_clear.title, clipboard_clear.body, sync_clip.title, sync_clip.body, backup_delete.title, backup_delete.body, device_remove.title, device_remove.body, reset_defaults.title, reset_defaults.body, offline_delete.title, offline_delete.body, lexicon_clear.title, lexicon_clear.body, file_overwrite.title, file_overwrite.body, file_overwrite.confirm
- `restore.`: unconfirmed, no_changes
- `item.phrase.`: export, import, import.tip, add, edit, pinned, empty
- `item.apps.`: add, remove, none_running, running, empty, browse
- `apps.`: factory
- `item.ai.`: from_clip, translate, copy, empty, expand, shorten
- `ai.`: act.polish, act.correct, act.continue, act.rewrite, act.translate_zh, act.ask, lang.zh, lang.mvf, lang.mn_cyrl, lang.bo, lang.ug, lang.kk_arab, lang.kk, lang.en, lang.ru, act.expand, act.shorten, run
- `account.`: status_in, logged_in, logged_out, session.failed, login_again
- `item.backup.`: now, restore, history, delete, refresh, lang.mvf, lang.bo, lang.ug, lang.kk_arab, lang.mn_cyrl, lang.zh
- `item.sync.`: refresh, pairing, pairing.tip, devices_empty, unavailable, unavailable.sub
- `item.welcome.`: step1, step1.tip, terms, privacy, privacy.tip, start
- `item.about.`: version, install_update, update, logdir, reset, license, license.tip, languages, licenses, licenses.tip
- `emoji.`: tab.emoji, tab.symbols, tab.kaomoji, recent, recent_empty, cat.smileys, cat.gestures, cat.people, cat.animals, cat.food, cat.activities, cat.travel, cat.objects, cat.symbols, cat.flags, search, search_hint, search_empty
- `ui.`: ok, cancel, done, retry, delete, clear, settings, all_settings, exit, close, open, save, folder_up
- `tray.`: switch_lang, settings, ai_tools, exit, tooltip, translate, offline_ai, mvf_encoding, phrases, clipboard, emoji, voice, ocr
- `langbar.`: input_mode
- `app.`: settings_title
- `a11y.`: on, off, item_of, none, range, selected, expanded, collapsed, window.minimize, window.maximize, window.restore, window.close, empty, folder
- `item.wordpack.`: refresh, hot.refresh, download, update, toggle, remove, loading, empty, offline
- `usermodel.`: export, import, exportReadable, reset
- `translate.`: image.dropHint, mode.text, mode.voice, mode.image
- `wordpack.`: load_failed, entry_count, has_update, retired, st.enabled, st.disabled, st.not_downloaded, hot.on, hot.off, hot.pending, no_such_index
- `tr.`: auto, empty, badge.local, badge.cloud, eta_hm, eta_ms, eta_s, mode.translate, mode.ai, grab_clip, voice_btn, ocr_btn, recognized, screenshot
- `item.tr.`: swap, translate, translating, unlocking, result, copy, copy.tip, insert, vertical, vertical_off, mic, mic_stop, img_capture, img_file, img_paste, retranslate, recent, recent.tip, recent_empty, clear_recent, img_pdf, pdf_prev, pdf_next, pdf_page, pdf_all, pdf_stop, pdf_export
- `item.offline.`: status, refresh, go_login, dialect, dialect.sub, progress, download, download.sub, resume, pause, cancel, reverify, delete, delete.sub
- `offline.`: cap.asr, cap.nmt, cap.ocr, st.service_down, st.unsupported, st.signed_out, st.downloading, st.provisioning, st.ready, st.ready_off, st.error, st.loading, st.not_downloaded, dl.building, dl.extracting, dl.verifying, dl.paused, dl.progress, st.signed_out.sub, capture.enable, capture.language, files.drop, capture.screen, local.settings, capture.start
- `sbar.`: tip.mode, tip.lang, tip.punct, tip.emoji, tip.phrase, tip.ocr, tip.translate, tip.voice, tip.settings
- `cand.`: menu.unlearn
- `panel.`: clip.capture_now, clip.manage, clip.clear_all, phrase.manage
- `item.lexicon.`: export_json, import_json, import_json.tip, export_txt, clear
- `item.shortcut.`: hint.paging, hint.paging.tip, paging.minus_equals, paging.page_keys, hint.datetime, hint.datetime.tip, emoji, paging.expand
- `row.`: pin, unpin, up, down, save, delete, copy, remove, backup.now, backup.restore, backup.delete, edit, manage, set_up, install, open, start, capture, refresh, add, login_phone
- `preview.`: cand.1, cand.1_pinyin, cand.2, cand.3
- `sheet.`: login.title
- `item.mvf_encoding.`: unicode, unicode.tip, gb2010, gb2010.tip, android, android.tip, menksoft, menksoft.tip
- `time.`: just_now, minutes_ago, hours_ago, days_ago
- `ocr.`: local.language_unavailable, local.model_unavailable
)keys";

}  // namespace tavn::testdata
