#pragma once
// One guide holding every kind of item that the writers walk differently, shared by the writer
// tests: in document order
//   section "準備";
//   step "設定を開きます" with captures cap-1a, cap-1b and sub-steps "メニューを選びます" (cap-sub1)
//     and one without a Japanese sentence (cap-sub2);
//   callout "warning" "保存を忘れずに";
//   branch "結果による分岐": case "成功" (step "完了を確認", cap-b1), case "失敗" (callout "再試行",
//     a nested branch whose case holds step "内側の手順" (cap-inner), step "ログを確認");
//   step "閉じます" (cap-last).
// Every capture's imageFile is "images/<capture id>.png".

#include <string>
#include <vector>

#include "model/guide.hpp"

namespace zv::fixtures {

model::GuideDocument make_mixed_guide();

// The imageFile of every capture of the mixed guide, in document order.
std::vector<std::string> mixed_guide_image_files();

}  // namespace zv::fixtures
