/*
 * Supplies start values, copies and compact JSON for AppSettings, and decides whether events of
 * excluded apps are dropped.
 */
#include "model/settings.hpp"

#include "json/record_writer.hpp"
#include "model/compact_text.hpp"
#include "model/read_settings.hpp"

namespace zv::model {

AppSettings default_app_settings() { return AppSettings{}; }

AppSettings clone_app_settings(const AppSettings& settings) { return settings; }

bool skips_excluded_app_events(const AppSettings& settings) {
    // The comparison is exact: "Skip", an empty string or an unknown mode gives false.
    return settings.excluded_app_mode == kExcludedAppModeSkip;
}

void write_json(json::Writer& w, const AppSettings& s) { json::write_record(w, s); }

std::string write_app_settings(const AppSettings& settings) { return write_compact(settings); }

}  // namespace zv::model
