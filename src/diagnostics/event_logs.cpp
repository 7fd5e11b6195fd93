/*
 * Runs the log tool once for each channel, cuts its XML output into one slice per event and picks
 * the row's fields out of each slice by text search. No XML parser is involved, so the markers
 * must match the tool's output exactly, quotation marks included. A missing field gets a
 * placeholder and does not drop the event.
 */
#include "diagnostics/event_logs.hpp"

#include "diagnostics/event_log_texts.hpp"
#include "util/unicode_text.hpp"

namespace zv::diagnostics {

namespace {

constexpr std::string_view kEventStart = "<Event ";  // the blank keeps <EventID> and the like apart

// The level arrives as text and is compared as text: "3" gives the warning name, while "4" or any
// other unlisted value falls through to information.
std::string_view level_text(const std::optional<std::string>& level) {
    if (!level) return kLevelError;  // an event without a level counts as an error
    if (*level == "1") return kLevelCritical;
    if (*level == "2") return kLevelError;
    if (*level == "3") return kLevelWarning;
    return kLevelInformation;
}

// The text after `marker` up to the next "'" (or the end); none when `marker` is absent.
// wevtutil writes attributes with single quotation marks.
std::optional<std::string> attribute_after(std::string_view event, std::string_view marker) {
    const std::size_t at = event.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view rest = event.substr(at + marker.size());
    // Without a closing quote, find gives npos and substr then takes everything that is left. For
    // Name='Disk' Guid='x' the marker Name=' yields Disk.
    return std::string(rest.substr(0, rest.find('\'')));
}

model::EventLogEntry read_event(std::string_view event, std::string_view channel) {
    model::EventLogEntry entry;
    entry.channel = channel;
    entry.level = level_text(read_event_element(event, "Level"));
    entry.event_id = read_event_element(event, "EventID").value_or(std::string(kMissingEventId));
    entry.time_created = attribute_after(event, "SystemTime='").value_or(std::string());
    entry.provider = attribute_after(event, "Provider Name='").value_or(std::string(kUnknownProvider));
    // Built last because it reuses the provider and id with their placeholders already applied,
    // such as "Unknown (ID: -)".
    entry.summary = entry.provider + " (ID: " + entry.event_id + ")";
    return entry;
}

}  // namespace

std::optional<std::string> read_event_element(std::string_view event, std::string_view name) {
    // The name is left open at its end so that a tag with attributes, such as <EventID
    // Qualifiers='0'>, is found too. The closing tag below must match the full name.
    const std::size_t open = event.find("<" + std::string(name));
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t open_end = event.find('>', open);
    if (open_end == std::string_view::npos) return std::nullopt;
    const std::string_view inner = event.substr(open_end + 1);
    const std::size_t close = inner.find("</" + std::string(name) + ">");
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(util::trim_unicode_whitespace(inner.substr(0, close)));
}

std::vector<model::EventLogEntry> query_event_channel(platform::ProcessRunner& runner, std::string_view channel) {
    const std::vector<std::string> arguments = {
        "qe",
        std::string(channel),
        "/q:*[System[(Level=1 or Level=2 or Level=3)]]",
        "/c:" + std::to_string(kEventsPerChannel),
        "/rd:true",
        "/f:xml",
    };
    const auto ran = runner.run(kEventLogTool, arguments);
    // A tool that did not start and one that reported failure are treated alike: no rows.
    if (!ran || ran->exit_code != 0) return {};

    // Owns the decoded text that the views below point into, so it must live until the loop ends.
    const std::string text = util::utf8_lossy(ran->standard_output);
    const std::string_view all = text;
    std::vector<model::EventLogEntry> entries;
    // Every "<Event " starts one event, which runs to the next one; text before the first is dropped.
    for (std::size_t at = all.find(kEventStart); at != std::string_view::npos;) {
        const std::size_t body = at + kEventStart.size();
        const std::size_t next = all.find(kEventStart, body);
        // The slice begins after the marker and stops before the next one. In "<Event A><Event B>"
        // the first body is at 7 and the next marker at 9, so the slice is "A>"; the last event
        // has no next marker and runs to the end.
        entries.push_back(read_event(all.substr(body, next == std::string_view::npos ? next : next - body), channel));
        at = next;
    }
    return entries;
}

std::vector<model::EventLogEntry> collect_event_logs(platform::ProcessRunner& runner) {
    std::vector<model::EventLogEntry> entries = query_event_channel(runner, "Application");
    std::vector<model::EventLogEntry> system = query_event_channel(runner, "System");
    entries.insert(entries.end(), std::make_move_iterator(system.begin()), std::make_move_iterator(system.end()));
    return entries;
}

}  // namespace zv::diagnostics
