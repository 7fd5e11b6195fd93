#include "platform/environment.hpp"

#include "util/unicode_text.hpp"

namespace zv::platform {

bool is_valid_unicode(std::string_view value) {
    // Lossy decoding changes the text exactly when some sequence in it is not valid UTF-8.
    return util::utf8_lossy(value) == value;
}

}  // namespace zv::platform
