#pragma once
// Places where a test build ends the process at once, as a kill would, so that tests can look at the
// files a crash there leaves. The variable ZENTROVALE_CRASH_AT names the place, with ":<n>" after
// the name for its n-th pass (the first by default); other builds never read it.

#include <string_view>

namespace zv::util {

void crash_point(std::string_view place);

}  // namespace zv::util
