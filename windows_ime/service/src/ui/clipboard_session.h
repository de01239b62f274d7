// SPDX-License-Identifier: Apache-2.0
#pragma once
// An open clipboard closed again however its user's work ends: ClipboardSession, which the
// window system's clipboard keeps beside open_clipboard and close_clipboard.
#include "platform/window_system/clipboard.h"
