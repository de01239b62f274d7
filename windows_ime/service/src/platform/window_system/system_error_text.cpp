// SPDX-License-Identifier: Apache-2.0
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/window_system/system_errors.h"

namespace tavn {
namespace {

// Turns an HRESULT into readable text by searching a small fixed table, then appends the code as
// eight hexadecimal digits, whether or not a text was found.
struct KnownMessage {
  std::uint32_t code;
  std::string_view text;
};

// The codes the calls of this desktop answer with, in the system's English wording.
constexpr std::array<KnownMessage, 14> kKnownMessages{{
    {0x00000000U, "The operation completed successfully."},
    {0x00000001U, "Incorrect function."},
    {0x80004001U, "Not implemented"},
    {0x80004002U, "No such interface supported"},
    {0x80004003U, "Invalid pointer"},
    {0x80004005U, "Unspecified error"},
    {0x8000FFFFU, "Catastrophic failure"},
    {0x80010106U, "Cannot change thread mode after it is set."},
    {0x80040154U, "Class not registered"},
    {0x800401F0U, "CoInitialize has not been called."},
    {0x80070005U, "Access is denied."},
    {0x8007000EU, "Not enough memory resources are available to complete this operation."},
    {0x80070057U, "The parameter is incorrect."},
    {0x8007058AU, "Thread does not have a clipboard open."},
}};

}  // namespace

std::string hresult_message(HResult code) {
  // HResult is signed, so kEFail is negative; the cast restores 0x80004005, the form the table
  // holds.
  const auto bits = static_cast<std::uint32_t>(code);
  // Stays when nothing matches. A plain Win32 code such as 5 ends here as "Unknown error
  // (0x00000005)", since the table has access denied only as 0x80070005.
  std::string_view text = "Unknown error";
  for (const KnownMessage& known : kKnownMessages) {
    if (known.code == bits) text = known.text;
  }
  // The text takes ten characters and a terminator, so 16 is enough.
  char number[16];
  std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(bits));
  return std::string(text) + " (" + number + ")";
}

}  // namespace tavn
