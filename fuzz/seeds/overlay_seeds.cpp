// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

namespace {

// An overlay text, then the typed text and the keys the target queries it with.
std::string input(std::string overlay, std::string typed, std::string keys) {
  // The separators are char values, each of which appends one zero byte; a "\0" string literal
  // would count as empty and append nothing. The three parts must not contain a zero byte
  // themselves, or the boundaries would shift.
  return overlay + '\0' + typed + '\0' + keys;
}

}  // namespace

TAVN_FUZZ_SEEDS(overlay) {
  // The weight 4000000000 in "layouts" fits an unsigned 32-bit number but not a signed one.
  return {
      {"zh", input("# id=hotwords\tversion=3\tname=Hot\n北京\tbei jing\t5000\n中国\tzhong/zong'guo|zg\n"
                   "北京大学\tbei jing da xue\t\n北京\tbeijing\t7000\n",
                   "bj", "zhongguo")},
      {"latin", input("#lang=latin\nNew York\t\t10\nnewton\t\t20\nNew\t\t5\nΣΑΣ\n", "New", "ny")},
      {"mn-cyrl", input("#lang=mn_cyrl\nУлаанбаатар\tulaanbaatar\nМонгол Улс\tmongol uls|mu\t300\n", "Ула", "mu")},
      {"mvf", input("#lang=mvf\n\u1828\u1820\tnaa\n\u182e\u1823\u1829\u182d\u1823\u182f\n", "naa", "na")},
      {"bo", input("#lang=bo\n\u0f56\u0f7c\u0f51\u0f0b\u0f61\u0f72\u0f42\tbod yig\n", "by", "bodyig")},
      {"layouts", input("你好\tni hao\n你\tni\t+7\nword\ta/b/c/d\t4000000000\n", "nh", "64426")},
      {"skipped", input("word\t\t0\n \tpath\nword\t\t12a\n\xff\xfe\tab\n#id=\n", "\xff", "jv")},
  };
}
