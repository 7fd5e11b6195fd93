#include "model/guide_mode.hpp"

namespace zv::model {

std::string_view to_string(GuideMode mode) {
    switch (mode) {
        case GuideMode::HowTo: return "how_to";
        case GuideMode::ProblemReport: return "problem_report";
        case GuideMode::QaBug: return "qa_bug";
    }
    return "how_to";
}

void write_json(json::Writer& w, GuideMode mode) { w.string(to_string(mode)); }

}  // namespace zv::model
