// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation window's texts in Chinese, with a status of three lines, for the benchmarks
// that lay the window out and paint it.
#include "gfx/translation_shell/translation_records.h"

namespace tavn {

inline TranslationStrings chinese_translation_strings() {
  TranslationStrings s;
  s.title = "翻译";
  s.tab_translate = "翻译";
  s.tab_ai = "AI 助手";
  s.mode_text = "文本";
  s.mode_voice = "语音";
  s.mode_image = "截图";
  s.source_label = "自动检测";
  s.target_label = "英语";
  s.swap = "交换";
  s.close = "关闭";
  s.mic = "开始说话";
  s.screenshot = "截图识别";
  s.clear = "清空";
  s.auto_hint = "输入后自动翻译";
  s.translate = "翻译";
  s.ai_actions = {"润色", "纠错", "扩写", "缩写", "续写", "改写", "译成中文", "提问"};
  s.ai_run = "运行";
  s.sign_in = "登录";
  s.ai_input_label = "输入";
  s.ai_result_label = "结果";
  s.recognized_label = "识别结果";
  s.result_placeholder = "暂无结果";
  s.copy = "复制";
  s.insert = "插入到光标处";
  s.recents_title = "最近翻译";
  s.recents_hint = "双击重新使用";
  s.clear_recents = "清空";
  s.status = "网络连接失败，请检查网络设置后重试 network unreachable\n第二行状态 ཀཁ་གང་\n第三行 the last line";
  return s;
}

}  // namespace tavn
