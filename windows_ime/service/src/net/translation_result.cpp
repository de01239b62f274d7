#include "net/translation_result.h"

namespace tavn {

std::string_view translation_failure_key(const ApiError& error) {
  switch (error.kind) {
    case ApiError::Kind::OfflineMode:
      return "msg.offline_mode_on";
    case ApiError::Kind::SignedOut:
      return "msg.need_login";
    default:
      return "msg.network";
  }
}

std::unique_ptr<TranslationResultMsg> post_translation_result(WindowHandle window,
                                                              std::unique_ptr<TranslationResultMsg> message) {
  const auto lparam = reinterpret_cast<std::intptr_t>(message.get());
  if (!post_message(window, kTranslationResultMessage, 0, lparam)) return message;
  (void)message.release();  // the window's now
  return nullptr;
}

std::unique_ptr<TranslationResultMsg> adopt_translation_result(std::intptr_t lparam) {
  return std::unique_ptr<TranslationResultMsg>(reinterpret_cast<TranslationResultMsg*>(lparam));
}

}  // namespace tavn
