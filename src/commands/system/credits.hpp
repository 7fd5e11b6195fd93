#pragma once
// The credit list of the settings dialog: the library that serves each role, with its licence as
// SPDX identifiers.

#include <vector>

#include "model/command_results.hpp"

namespace zv::commands {

// Six rows, always in the same order.
std::vector<model::CreditEntry> get_third_party_licenses();

}  // namespace zv::commands
