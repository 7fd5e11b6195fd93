/*
 * Builds guide documents around a single capture with a privacy finding and puts them into the
 * vault through the storage functions, not through commands. The free functions nest the capture
 * in steps and branches, and the fixture stores, loads and binds the results. The application must
 * be started and its vault open before the fixture's helpers are used, because they reach the
 * vault through the registered state.
 */
#pragma once
// Guides with captures in each place an export can show (and one it cannot), stored straight into
// the unlocked vault of the running application.

#include <string>
#include <vector>

#include "model/guide.hpp"
#include "model/handbook.hpp"
#include "storage/guides.hpp"
#include "storage/handbooks.hpp"
#include "vault_states.hpp"

namespace zv::commands {

enum class CapturePlace { TopLevelStep, SubStep, StepInBranchCase, NestedBranch };

inline model::CaptureItem capture_with_finding(std::string id, model::FindingStatus status) {
    model::CaptureItem capture;
    // Built before id is moved from on the next line. For "cap-1" it gives "images/cap-1.png";
    // only the name is recorded, no image is written.
    capture.image_file = "images/" + id + ".png";
    capture.id = std::move(id);
    capture.privacy_findings.push_back(model::PrivacyFinding{"f-1", model::PiiKind::Email, {}, status, {}});
    return capture;
}

inline model::GuideItem step_with(std::vector<model::CaptureItem> captures) {
    model::StepItem step;
    step.id = "step";
    step.captures = std::move(captures);
    return model::GuideItem{std::move(step)};
}

inline model::GuideItem branch_with(std::vector<model::GuideItem> items) {
    model::BranchItem branch;
    // The id is fixed, so both branches of a NestedBranch guide are called "branch".
    branch.id = "branch";
    branch.cases.push_back(model::BranchCase{"case", {}, std::move(items)});
    return model::GuideItem{std::move(branch)};
}

// A guide holding one capture "cap-1" with one finding "f-1" at `place`.
inline model::GuideDocument guide_with_capture(std::string guide_id, CapturePlace place, model::FindingStatus status) {
    model::GuideDocument guide;
    guide.guide_id = std::move(guide_id);
    auto capture = capture_with_finding("cap-1", status);
    switch (place) {
        case CapturePlace::TopLevelStep: guide.items.push_back(step_with({capture})); break;
        // Built by hand because step_with puts captures on the step itself; here the step has none
        // and only its sub-step holds one.
        case CapturePlace::SubStep: {
            model::StepItem step;
            step.sub_steps.push_back(model::SubStepItem{});
            step.sub_steps.back().captures.push_back(capture);
            guide.items.push_back(model::GuideItem{std::move(step)});
            break;
        }
        case CapturePlace::StepInBranchCase: guide.items.push_back(branch_with({step_with({capture})})); break;
        case CapturePlace::NestedBranch:
            // The capture sits two levels down: outer branch, case, inner branch, case, step.
            guide.items.push_back(branch_with({branch_with({step_with({capture})})}));
            break;
    }
    return guide;
}

class ExportCommandTest : public VaultCommandTest {
protected:
    void store(const model::GuideDocument& guide) {
        auto vault = state().vault_handle->lock();
        // ASSERT leaves only this helper, so after a failed store the calling test still runs on,
        // marked as failed.
        ASSERT_TRUE(storage::store_guide(**vault, guide, clock));
    }
    void store(const model::HandbookDocument& handbook) {
        auto vault = state().vault_handle->lock();
        ASSERT_TRUE(storage::store_handbook(**vault, handbook));
    }
    model::GuideDocument load(const std::string& guide_id) {
        auto vault = state().vault_handle->lock();
        auto guide = storage::load_guide(**vault, guide_id);
        EXPECT_TRUE(guide);
        // ASSERT cannot be used in a function that returns a value, so a failed load is recorded
        // by EXPECT and yields an empty guide.
        return guide ? std::move(guide).value() : model::GuideDocument{};
    }
    // The pointer is not checked: start() must have registered the state first.
    AppState& state() { return *shell.managed_state().get<AppState>(); }

    // Guide "g" with one masked capture on a top-level step, bound alone into handbook "hb".
    model::HandbookDocument store_handbook_of_one_guide() {
        // Stored before the handbook, so that the id "g" it lists already exists in the vault.
        store(guide_with_capture("g", CapturePlace::TopLevelStep, model::FindingStatus::Masked));
        model::HandbookDocument handbook;
        handbook.handbook_id = "hb";
        handbook.guide_ids = {"g"};
        store(handbook);
        return handbook;
    }

    // A token for `guide_id` as the front end gets it.
    std::string guide_token(const std::string& guide_id) {
        const auto answer =
            call("issue_privacy_check_token", R"({"guideId":")" + guide_id + R"(","acknowledgeWarnings":true})");
        return text_at(ok_value(answer), "token");
    }
};

}  // namespace zv::commands
