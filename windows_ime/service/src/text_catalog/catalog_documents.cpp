// The catalog documents built into the program, one per interface language. The zh and en
// documents hold the texts the service shows so far; the other languages fall back to zh.
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

constexpr std::string_view kZhDocument = R"catalog({
  "_code": "zh",
  "_native": "中文",
  "_rtl": false,
  "_generated_by": "tavn catalog",
  "lang.bo": "藏文",
  "lang.mvf": "传统蒙古文",
  "lang.mn_cyrl": "西里尔蒙古文",
  "lang.ug": "维吾尔文",
  "lang.kk_arab": "哈萨克文",
  "lang.zh": "中文",
  "lang.latin": "英文 ABC",
  "sec.lang": "语种和键位",
  "item.key.toggle_lang": "中/英文切换",
  "item.key.punct": "中英标点切换",
  "item.key.emoji": "表情与符号",
  "item.key.phrases": "常用语面板",
  "toolbar.voice": "语音输入",
  "toolbar.voice_stop": "结束录音",
  "toolbar.voice_finishing": "识别中…",
  "toolbar.ocr": "截图识字",
  "batch_ocr.title": "批量识字",
  "item.tr.translate": "翻译",
  "tray.settings": "设置",
  "msg.tr.no_target": "请先点回要输入的窗口",
  "msg.ctl.service_down": "输入法服务未运行，切换到 Tavn Type 后自动启动",
  "item.status_bar": "浮动状态条",
  "item.ui_language": "界面语言",
  "choice.ui_language.system": "跟随系统",
  "a11y.item_of": "{}(第 {} 项,共 {} 项)",
  "time.minutes_ago": "{} 分钟前",
  "tr.eta_hm": "约 {} 小时 {} 分",
  "msg.update.available": "发现新版本 {}（当前 {}）",
  "msg.ctl.phrases_overwritten": "(其中 {} 条同码覆盖)",
  "msg.feedback.clip_template": "收件人:{}\n主题:{}\n\n{}",
  "tray.tooltip": "Tavn Type 小语种智能输入法",
  "tray.exit": "退出 Tavn Type",
  "msg.switch_lang_hint": "请先把输入法切到 Tavn Type（语言栏 / Win+空格）",
  "msg.result_hint": "Enter 上屏 · Esc 关闭",
  "hud.latin": "英文 ABC",
  "msg.hud.latin": "英文",
  "ui.ok": "确定",
  "ui.cancel": "取消",
  "msg.ai_disabled": "AI 功能已关闭",
  "msg.backup_done": "备份完成",
  "msg.candidate.unlearned": "已删除“{}”的学习记录",
  "msg.candidate_query_failed": "候选查询失败",
  "msg.fullwidth.on": "全角",
  "msg.fullwidth.off": "半角",
  "msg.need_login": "请先登录",
  "msg.offline_mode_on": "单机模式已开启，联网功能不可用",
  "msg.punct.on": "中文标点",
  "msg.punct.off": "英文标点",
  "msg.ocr_empty": "没有识别到文字",
  "msg.tr.capture_failed": "截图失败，请重新选择区域",
  "msg.voice_mic_fallback": "所选麦克风不可用，已改用默认麦克风",
  "msg.zh_trad.on": "繁体输出",
  "msg.zh_trad.off": "简体输出",
  "voice.cancelled": "语音输入已取消",
  "voice.commit_failed": "语音结果上屏失败",
  "item.group.lexicon": "个人词库",
  "restore.unconfirmed": "保存状态未确认",
  "ui.settings": "设置",
  "item.group.phrase": "常用语",
  "restore.no_changes": "没有可写入的所选数据"
}
)catalog";

constexpr std::string_view kEnDocument = R"catalog({
  "_code": "en",
  "_native": "English",
  "_rtl": false,
  "_generated_by": "tavn catalog",
  "lang.bo": "Tibetan",
  "lang.mvf": "Traditional Mongolian",
  "lang.mn_cyrl": "Cyrillic Mongolian",
  "lang.ug": "Uyghur",
  "lang.kk_arab": "Kazakh",
  "lang.zh": "Chinese",
  "lang.latin": "English ABC",
  "sec.lang": "Languages & Layouts",
  "item.key.toggle_lang": "Native / English toggle",
  "item.key.punct": "Chinese / English punctuation",
  "item.key.emoji": "Emoji & Symbols",
  "item.key.phrases": "Phrase panel",
  "toolbar.voice": "Voice Input",
  "toolbar.voice_stop": "Stop",
  "toolbar.voice_finishing": "Finishing…",
  "toolbar.ocr": "OCR",
  "batch_ocr.title": "Batch text recognition",
  "item.tr.translate": "Translate",
  "tray.settings": "Settings",
  "msg.tr.no_target": "Click back into the window you want to type in",
  "msg.ctl.service_down": "The input method service is not running; it starts when you switch to Tavn Type",
  "item.status_bar": "Floating status bar",
  "item.ui_language": "Interface Language",
  "choice.ui_language.system": "Follow system",
  "a11y.item_of": "{} (item {} of {})",
  "time.minutes_ago": "{} min ago",
  "tr.eta_hm": "about {} h {} min",
  "msg.update.available": "New version {} available (current {})",
  "msg.ctl.phrases_overwritten": " ({} with the same shortcut were replaced)",
  "msg.feedback.clip_template": "To: {}\nSubject: {}\n\n{}",
  "tray.tooltip": "Tavn Type — smart IME for minority languages",
  "tray.exit": "Quit Tavn Type",
  "msg.switch_lang_hint": "Switch to Tavn Type first (language bar / Win+Space)",
  "msg.result_hint": "Enter to insert · Esc to close",
  "hud.latin": "English ABC",
  "msg.hud.latin": "English",
  "ui.ok": "OK",
  "ui.cancel": "Cancel",
  "msg.ai_disabled": "AI features are turned off",
  "msg.backup_done": "Backup done",
  "msg.candidate.unlearned": "Removed “{}” from what was learned",
  "msg.candidate_query_failed": "Candidate lookup failed",
  "msg.fullwidth.on": "Full-width",
  "msg.fullwidth.off": "Half-width",
  "msg.need_login": "Please sign in first",
  "msg.offline_mode_on": "Offline mode is on — network features are unavailable",
  "msg.punct.on": "Chinese punctuation",
  "msg.punct.off": "English punctuation",
  "msg.ocr_empty": "No text was recognised",
  "msg.tr.capture_failed": "Screen capture failed. Select the area again",
  "msg.voice_mic_fallback": "The chosen microphone is unavailable; using the default one",
  "msg.zh_trad.on": "Traditional output",
  "msg.zh_trad.off": "Simplified output",
  "voice.cancelled": "Voice input cancelled",
  "voice.commit_failed": "Could not insert the voice result",
  "item.group.lexicon": "Personal dictionary",
  "restore.unconfirmed": "Save not yet confirmed",
  "ui.settings": "Settings",
  "item.group.phrase": "Phrases",
  "restore.no_changes": "No selected data to restore"
}
)catalog";

constexpr std::string_view kBoDocument = R"catalog({
  "_code": "bo",
  "_native": "བོད་ཡིག",
  "_rtl": false,
  "_generated_by": "tavn catalog"
}
)catalog";

constexpr std::string_view kMnCyrlDocument = R"catalog({
  "_code": "mn_cyrl",
  "_native": "Монгол",
  "_rtl": false,
  "_generated_by": "tavn catalog"
}
)catalog";

constexpr std::string_view kUgDocument = R"catalog({
  "_code": "ug",
  "_native": "ئۇيغۇرچە",
  "_rtl": true,
  "_generated_by": "tavn catalog"
}
)catalog";

constexpr std::string_view kKkArabDocument = R"catalog({
  "_code": "kk_arab",
  "_native": "قازاقشا",
  "_rtl": true,
  "_generated_by": "tavn catalog"
}
)catalog";

}  // namespace

const std::vector<std::pair<std::string_view, std::string_view>>& ui_catalog_documents() {
  static const std::vector<std::pair<std::string_view, std::string_view>> documents = {
      {"zh", kZhDocument},
      {"en", kEnDocument},
      {"bo", kBoDocument},
      {"mn_cyrl", kMnCyrlDocument},
      {"ug", kUgDocument},
      {"kk_arab", kKkArabDocument},
  };
  return documents;
}

}  // namespace tavn
