// SPDX-License-Identifier: Apache-2.0
#include "emoji/panel_lists.h"

namespace tavn {
namespace {

// The symbols tab: ASCII punctuation and signs, currency, full-width Chinese punctuation, Arabic-script,
// Tibetan and Mongolian punctuation, then mathematical and other signs.
constexpr std::array<char32_t, kPanelSymbolCount> kSymbolCodePoints = {
    0x002C, 0x002E, 0x0021, 0x003F, 0x003B, 0x003A, 0x0027, 0x0022, 0x0028, 0x0029, 0x005B, 0x005D,
    0x007B, 0x007D, 0x0040, 0x0023, 0x0025, 0x0026, 0x002A, 0x002D, 0x005F, 0x002B, 0x003D, 0x002F,
    0x005C, 0x007C, 0x003C, 0x003E, 0x005E, 0x007E, 0x0060, 0x0024, 0x20AC, 0x00A3, 0xFF0C, 0x3002,
    0xFF01, 0xFF1F, 0xFF1B, 0xFF1A, 0x3001, 0x201C, 0x201D, 0x2018, 0x2019, 0xFF08, 0xFF09, 0x300A,
    0x300B, 0x3008, 0x3009, 0x3010, 0x3011, 0x2014, 0x2026, 0x00B7, 0xFF5E, 0x060C, 0x061B, 0x061F,
    0x00AB, 0x00BB, 0x066A, 0x0F04, 0x0F05, 0x0F0D, 0x0F0E, 0x0F08, 0x0F09, 0x1802, 0x1803, 0x1805,
    0x1801, 0x1804, 0x00B1, 0x00D7, 0x00F7, 0x2260, 0x2248, 0x2264, 0x2265, 0x221A, 0x221E, 0x00B0,
    0x2030, 0x2103, 0x00A5, 0x20AE, 0x20B8, 0x00A9, 0x00AE, 0x2122, 0x00A7,
};

}  // namespace

const std::array<std::string_view, kPanelKaomojiCount> kPanelKaomoji = {
    "(^_^)", "(^o^)", "(^3^)", "(>_<)", "(T_T)", "(=_=)",
    "(@_@)", "(o_o)", "(·_·)", "(¬_¬)", "(^_~)", "(*^▽^*)",
    "(≧▽≦)", "(￣▽￣)", "(´▽`)", "(°▽°)", "(☆_☆)", "(♥‿♥)",
    "(ಠ_ಠ)", "(ب_ب)", "ヽ(^o^)ノ", "(~_~;)", "(;一_一)", "(+_+)",
    "(-_-)zzz", "\\(^▽^)/", "(ノ°▽°)ノ", "¯\\_(ツ)_/¯", "(•‿•)", "(◕‿◕)",
    "(=^·^=)", "ʕ•ᴥ•ʔ", "(ง•̀_•́)ง", "(╥_╥)", "(￣o￣)", "(?_?)",
};

const std::array<std::string, kPanelSymbolCount>& panel_symbols() {
  static const std::array<std::string, kPanelSymbolCount> symbols = [] {
    std::array<std::string, kPanelSymbolCount> out;
    for (std::size_t i = 0; i < out.size(); ++i) append_utf8(out[i], kSymbolCodePoints[i]);
    return out;
  }();
  return symbols;
}

}  // namespace tavn
