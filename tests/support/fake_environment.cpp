/*
 * Looks variables up in the test's map and reports a value that is not valid Unicode as absent.
 */
#include "support/fake_environment.hpp"

namespace zv::test {

std::optional<std::string> FakeEnvironment::variable(std::string_view name) const {
    const auto it = variables.find(name);
    if (it == variables.end() || !platform::is_valid_unicode(it->second)) return std::nullopt;
    return it->second;
}

}  // namespace zv::test
