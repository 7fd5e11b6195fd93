#pragma once
// The texts a step took from the screen and the keyboard: the label read from its picture, its
// window's title, its control's name and the text typed in it, in its sentences and in its target.
// Once a finding on the step's picture is masked, the addresses and numbers in these texts are
// masked too, in steps recorded before the recorder masked them and in steps imported from
// elsewhere alike.

#include <optional>
#include <string_view>

#include "model/guide_item.hpp"

namespace zv::commands {

// The parts of a step (or sub-step) that hold texts from the screen.
struct StepScreenTexts {
    model::StepText& sentences;
    std::optional<model::TargetInfo>& target;
    std::string_view action_type;
};

template <typename Step>
StepScreenTexts screen_texts_of(Step& step) {
    return {step.text, step.target, step.action.type};
}

// Masks the target's window title and control name, and every sentence the user has not changed:
// the label of a labelled click's sentence, and in any other sentence every address or number of
// the title, the control name or the typed text (as a typing sentence of its language holds it),
// wherever it stands. Only those texts change; the rest of each sentence stays. Whether anything
// changed.
bool mask_screen_texts(const StepScreenTexts& step);

}  // namespace zv::commands
