#include "ime_core/platform/os_text.h"

#include <system_error>

namespace tavn {

std::string os_text(int error) { return std::system_category().message(error); }

}  // namespace tavn
