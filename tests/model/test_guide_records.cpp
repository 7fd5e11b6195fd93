/*
 * Checks the JSON written for the single records of a guide, apart from the document around them.
 * Steps and captures written alone are compared with the same records inside the whole guide text,
 * so the two routes cannot drift apart. Clones, annotation shapes, enumeration names and empty
 * styles are checked against exact compact text, which also fixes the order of the keys.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "model/guide.hpp"
#include "support/sample_guide.hpp"

namespace zv::model {
namespace {

// The overload of write_json is picked by the type of the record, so one helper serves items,
// captures, shapes, styles and enumerations.
template <typename T>
std::string compact(const T& record) {
    return json::write_to_string(json::Layout::Compact, [&](json::Writer& w) { write_json(w, record); });
}

// Item 1 of the sample guide must be a step, as std::get throws for another kind. The reference
// points into the guide, which must outlive it.
const StepItem& first_step(const GuideDocument& guide) { return std::get<StepItem>(guide.items.at(1).value); }

TEST(GuideRecords, StepResultIsTheBareStepObject) {
    const GuideDocument guide = fixtures::make_sample_guide();
    const std::string guide_text = write_guide_json(guide);
    const std::string item_text = compact(guide.items.at(1));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(item_text.rfind(R"({"type":"step","id":"step-1",)", 0), 0u);

    const std::string result = write_step_item_result(StepItem(first_step(guide)));
    // Cuts the 15 characters of the tag off the item text and puts the opening brace back, so the
    // rest must agree byte for byte.
    EXPECT_EQ(result, "{" + item_text.substr(std::string(R"({"type":"step",)").size()));
    EXPECT_EQ(result.find(R"("type":"step")"), std::string::npos);
    EXPECT_NE(guide_text.find(item_text), std::string::npos);
}

TEST(GuideRecords, BareStepWritesNullsAndEmptyLists) {
    const StepItem step{.id = "s", .action = {.type = "manual", .timestamp = "t"}};
    // Unset members are written as null and empty lists as [], so a reader finds every key even in
    // the barest step.
    EXPECT_EQ(write_step_item_result(StepItem(step)),
              R"({"id":"s","action":{"type":"manual","timestamp":"t","keys":null,"point":null,"endPoint":null},)"
              R"("target":null,"text":{},"expectedResult":null,"notes":[],"captures":[],"subSteps":[]})");
}

TEST(GuideRecords, CaptureResultEqualsItsTextInsideTheGuide) {
    const GuideDocument guide = fixtures::make_sample_guide();
    const CaptureItem& capture = first_step(guide).captures.at(0);
    const std::string result = write_capture_item_result(clone_capture_item(capture));

    ASSERT_EQ(result.rfind(R"({"id":"cap-1",)", 0), 0u);
    // The added bracket requires the capture to be the last of its list in the sample guide.
    EXPECT_NE(write_guide_json(guide).find(result + "]"), std::string::npos);
}

TEST(GuideRecords, CloneIsIndependent) {
    const GuideDocument guide = fixtures::make_sample_guide();
    const CaptureItem& capture = first_step(guide).captures.at(0);
    CaptureItem copy = clone_capture_item(capture);
    EXPECT_EQ(compact(copy), compact(capture));

    // The text is taken before the copy changes. One change is inside a list element and one
    // empties a list, so storage shared with the original would show up here.
    const std::string before = compact(capture);
    copy.privacy_findings.at(1).status = FindingStatus::Masked;
    copy.annotations.clear();
    EXPECT_EQ(compact(capture), before);
}

TEST(GuideRecords, GeometryShapesAndNonFinitePoints) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Whole numbers keep a ".0", negative zero keeps its sign, and very small or large values use
    // an exponent. JSON has no NaN or infinity, so those become null but still hold their place in
    // the list of points.
    const struct {
        AnnotationGeometry geometry;
        const char* text;
    } cases[] = {
        {{RectShape{1, 2.5, 3, 4}}, R"({"shape":"rect","x":1.0,"y":2.5,"w":3.0,"h":4.0})"},
        {{LineShape{{100, -0.0, 1.5e-7, 8}}}, R"({"shape":"line","points":[100.0,-0.0,1.5e-7,8.0]})"},
        {{LineShape{{nan, inf, -inf, 0}}}, R"({"shape":"line","points":[null,null,null,0.0]})"},
        {{PointShape{-2.5, 1e16}}, R"({"shape":"point","x":-2.5,"y":1e+16})"},
    };
    for (const auto& c : cases) EXPECT_EQ(compact(c.geometry), c.text);
}

TEST(GuideRecords, EnumerationNames) {
    const struct {
        std::string_view written;
        const char* expected;
    } cases[] = {
        {to_string(PiiKind::Email), "email"},
        {to_string(PiiKind::Phone), "phone"},
        {to_string(PiiKind::CreditCard), "credit_card"},
        {to_string(PiiKind::IpAddress), "ip_address"},
        {to_string(PiiKind::MyNumber), "my_number"},
        {to_string(PiiKind::Iban), "iban"},
        {to_string(FindingStatus::Pending), "pending"},
        {to_string(FindingStatus::Masked), "masked"},
        {to_string(FindingStatus::Ignored), "ignored"},
        {to_string(GuideMode::HowTo), "how_to"},
        {to_string(GuideMode::ProblemReport), "problem_report"},
        {to_string(GuideMode::QaBug), "qa_bug"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.written, c.expected);
    // As JSON, an enumeration is the same name in quotes.
    EXPECT_EQ(compact(PiiKind::MyNumber), R"("my_number")");
}

TEST(GuideRecords, EmptyStyleWritesFiveNulls) {
    EXPECT_EQ(compact(AnnotationStyle{}),
              R"({"color":null,"strokeWidth":null,"fontSize":null,"method":null,"number":null})");
    // The largest 32-bit unsigned value must come out as it is, not as -1.
    EXPECT_EQ(compact(AnnotationStyle{.number = 4294967295u}),
              R"({"color":null,"strokeWidth":null,"fontSize":null,"method":null,"number":4294967295})");
}

}  // namespace
}  // namespace zv::model
