// What a mask leaves behind and what it costs, through the application's headless host of this
// build and, with ZV_BENCH_BEFORE naming an earlier build's bin folder, of that build:
//   - what it leaves: a guide saved ten times, so that it has nine revisions, with a click in a mail
//     window whose title, button and sentences show an address, and an address typed into a contact
//     form, the sentences of each in Japanese and English, each picture with its finding; every
//     finding is masked. Counted then: the revisions that still hold a piece of an address in the
//     texts their steps took from the screen and the keyboard, or name a picture by a hash it does
//     not have; and where the typed address is left: the guide's sentences, a Markdown and a JSON
//     export, the search;
//   - what it costs: a mask of one finding of a recorded guide of 100 steps, each with its own
//     1920 × 1080 screenshot-like picture, with its 20 revisions, in a library of 30 more recorded
//     guides of 30 steps with theirs; and a save of that guide as the editor holds it, which now
//     checks its pictures against the stored guide. Each is timed from the command to its answer, in
//     alternating rounds.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "home_folder.hpp"
#include "host_session.hpp"
#include "model/read_guide.hpp"
#include "platform/linux/clock.hpp"
#include "realistic_screenshot.hpp"
#include "recorded_guide.hpp"
#include "side_by_side.hpp"
#include "storage/capture_images.hpp"
#include "storage/encrypted_json.hpp"
#include "storage/guides.hpp"
#include "storage/vault_paths.hpp"
#include "support/personal_data_steps.hpp"
#include "timed_command.hpp"
#include "util/read_file.hpp"
#include "util/sha256.hpp"

namespace {

using namespace zv;
namespace fs = std::filesystem;

constexpr std::size_t kSteps = 100;
constexpr int kOtherGuides = 30;
constexpr std::size_t kOtherSteps = 30;
constexpr int kRevisions = 20;
// Where each picture's finding lies: the address of a window's title bar.
constexpr model::Rect kFindingBox{200, 120, 360, 24};

[[noreturn]] void fail(const std::string& what) {
    std::printf("%s failed\n", what.c_str());
    std::exit(1);
}

std::string finding_of(const model::CaptureItem& capture) { return "pf-" + capture.id + "-1"; }

void add_finding(model::CaptureItem& capture) {
    capture.privacy_findings.push_back(
        {finding_of(capture), model::PiiKind::Email, kFindingBox, model::FindingStatus::Pending, {}});
}

// Stores the guide `times` more times, with a new update time each, so that it gains revisions.
void store_again(const storage::OpenVault& vault, model::GuideDocument guide, int times) {
    for (int n = 0; n < times; ++n) {
        guide.metadata.updated_at = "2026-01-01T00:00:" + std::to_string(10 + n) + "+00:00";
        if (!storage::store_guide(vault, guide, platform::SystemClock{})) fail("storing a guide");
    }
}

void mask_every_finding(bench::HostSession& host, const model::GuideDocument& guide) {
    model::for_each_capture(guide.items, [&](const model::CaptureItem& capture) {
        host.call("apply_privacy_mask",
                  {{"guideId", guide.guide_id}, {"captureId", capture.id}, {"findingIds", {finding_of(capture)}}});
    });
}

bool exported_with_address(bench::HostSession& host, const std::string& guide_id, const std::string& format,
                           const fs::path& output, const fs::path& text) {
    bench::export_through_host(host, guide_id, format, output);
    const auto bytes = util::read_file(text);
    if (!bytes) fail("reading the " + format + " export");
    return test::holds_an_address(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// The mail window and the contact form of a guide with nine revisions, every finding masked through
// the host of the build in `bin`; what is left.
void count_what_is_left(const char* label, const fs::path& bin) {
    bench::BenchHome home(std::string("mask-left-") + label);
    model::GuideDocument guide;
    guide.guide_id = "guide-mask-left";
    guide.languages = {"ja-JP", "en-US"};
    model::CaptureItem mail{.id = "cap-mail", .image_file = "images/cap-mail.png"};
    model::CaptureItem form{.id = "cap-form", .image_file = "images/cap-form.png"};
    add_finding(mail);
    add_finding(form);
    guide.items = {model::GuideItem{test::mail_window_step("step-mail", mail)},
                   model::GuideItem{test::typed_address_step("step-form", form)}};
    home.store_guide(guide, bench::realistic_screenshot_pngs(2));
    store_again(home.vault(), guide, 9);

    bench::HostSession host(bin, home.environment());
    mask_every_finding(host, guide);
    const auto& vault = home.vault();
    int revisions = 0, holding = 0, stale = 0;
    for (const auto& file : fs::directory_iterator(storage::guide_revisions_dir(vault, guide.guide_id))) {
        const auto revision = storage::read_encrypted_json(
            vault, file.path(), [](std::string_view text) { return model::read_guide_document(text); });
        if (!revision) fail("reading a revision");
        ++revisions;
        holding += test::holds_an_address(test::screen_and_keyboard_texts(*revision));
        bool names_stale = false;
        model::for_each_capture(revision->items, [&](const model::CaptureItem& capture) {
            const auto picture = storage::load_capture_image(vault, capture.image_file);
            names_stale = names_stale || !picture || util::sha256_hex(*picture) != capture.sha256;
        });
        stale += names_stale;
    }
    const auto stored = storage::load_guide(vault, guide.guide_id);
    if (!stored) fail("reading the guide");
    int sentences = 0;
    for (const auto& [language, sentence] : std::get<model::StepItem>(stored->items[1].value).text) {
        sentences += sentence.instruction.find(test::kTypedAddress) != std::string::npos;
    }
    const fs::path out = home.path() / "out";
    fs::create_directories(out);
    const bool markdown = exported_with_address(host, guide.guide_id, "markdown", out / "guide.md", out / "guide.md");
    const bool json =
        exported_with_address(host, guide.guide_id, "json", out / "guide.json", out / "guide.json" / "guide.json");
    const bool found = !host.call("search_guides", {{"query", "hinode"}}).empty();
    std::printf(
        "  %-8s revisions holding an address %d of %d, naming a stale hash %d of %d; typed address in "
        "%d of 2 sentences, Markdown %s, JSON %s, search %s\n",
        label, holding, revisions, stale, revisions, sentences, markdown ? "yes" : "no", json ? "yes" : "no",
        found ? "finds it" : "no hit");
}

// The recorded guide with a finding on each picture, in a mail window, and its revisions, in a
// library of other recorded guides with theirs (their pictures a few bytes each: only their names
// matter to a mask).
model::GuideDocument store_library(bench::BenchHome& home) {
    for (int n = 0; n < kOtherGuides; ++n) {
        auto other = bench::recorded_guide(kOtherSteps);
        other.guide_id += "-" + std::to_string(n);
        model::for_each_capture(other.items, [&](model::CaptureItem& capture) {
            capture.image_file = "images/other-" + std::to_string(n) + "-" + capture.id + ".png";
        });
        home.store_guide(other, {{1, 2, 3}});
        store_again(home.vault(), other, kRevisions);
    }
    auto guide = bench::recorded_guide(kSteps);
    for (auto& item : guide.items) {
        auto& step = std::get<model::StepItem>(item.value);
        step = test::mail_window_step(step.id, step.captures.front());
        add_finding(step.captures.front());
    }
    home.store_guide(guide, bench::realistic_screenshot_pngs(kSteps));
    store_again(home.vault(), guide, kRevisions);
    return guide;
}

}  // namespace

int main() {
    const auto before = bench::before_build();
    std::printf("what a mask of every finding leaves of a guide with 9 revisions\n");
    count_what_is_left("ours", bench::this_build());
    if (before) count_what_is_left("before", *before);

    bench::BenchHome home("mask-copies");
    const auto guide = store_library(home);
    std::vector<const model::CaptureItem*> captures;
    model::for_each_capture(guide.items, [&](const model::CaptureItem& capture) { captures.push_back(&capture); });
    std::size_t next = 0;
    const auto mask_one = [&](bench::HostSession& host) {
        const auto& capture = *captures.at(next++);
        return bench::timed_call(
            host, "apply_privacy_mask",
            {{"guideId", guide.guide_id}, {"captureId", capture.id}, {"findingIds", {finding_of(capture)}}});
    };
    const auto save = [&](bench::HostSession& host) {
        const auto held = host.call("get_guide", {{"guideId", guide.guide_id}});
        return bench::timed_call(host, "save_guide", {{"guide", held}});
    };
    bench::HostSession ours(bench::this_build(), home.environment());
    std::vector<std::function<bench::Run()>> sides = {[&] { return mask_one(ours); }, [&] { return save(ours); }};
    std::optional<bench::HostSession> earlier;
    if (before) {
        earlier.emplace(*before, home.environment());
        sides.push_back([&] { return mask_one(*earlier); });
        sides.push_back([&] { return save(*earlier); });
    }
    const auto figures = bench::measure_sides(sides);
    std::printf(
        "a guide of %zu steps (1920x1080 pictures) with %d revisions, among %d more guides of %zu steps with "
        "theirs\n",
        kSteps, kRevisions, kOtherGuides, kOtherSteps);
    bench::print_figure("mask of one finding, ours", figures[0]);
    bench::print_figure("save as the editor holds it, ours", figures[1]);
    if (before) {
        bench::print_figure("mask of one finding, before", figures[2]);
        bench::print_figure("save as the editor holds it, before", figures[3]);
        bench::print_ratio("mask ours/before", figures[0], figures[2]);
        bench::print_ratio("save ours/before", figures[1], figures[3]);
    } else {
        std::printf("  (set ZV_BENCH_BEFORE to an earlier build's bin folder for the figures before)\n");
    }
    return 0;
}
