// Reading guide items and everything nested in them: the "type" tag on each source, section,
// callout and branch bodies, steps, sub-steps, sentences, notes, actions, targets, captures,
// frame styles, cut-outs, annotations with geometry and style, and privacy findings.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/text_in.hpp"
#include "model/read_guide_item.hpp"
#include "read_outcome.hpp"

namespace zv::model {
namespace {

// Checks single guide records against exact messages, below the level of a whole guide.
// read_buffered stores the text as a json::Subtree before reading it, as happens to records inside
// an item, while top_level reads an item directly from text and from a parsed value and shows both
// outcomes when they differ. String constants and small builders put the JSON together, and the
// tests pass rows of Case to expect_cases or top_level. The route matters: a numeric tag reads
// from a buffer but is refused at the top level, and a repeated key is lost in a parsed value.
struct Case {
    std::string text;
    std::string expected;
};

// A record as it reaches its reader: part of a buffered guide item.
json::Subtree buffered(std::string_view text) {
    json::TextIn in(text);
    auto subtree = in.buffer();
    // EXPECT and not ASSERT: the fatal macro returns without a value, so it can't be used in a
    // function that returns one.
    EXPECT_TRUE(subtree) << text;
    // After a failure an empty subtree is returned so that the row can finish; the failure is
    // already recorded.
    return subtree ? std::move(*subtree) : json::Subtree{};
}

// T appears only in the return type, so callers have to name it, as in
// read_buffered<StepNote>(text). The subtree is a temporary that lives until the read has
// returned.
template <typename T>
Result<T, json::ReadError> read_buffered(std::string_view text) {
    return json::read_from_subtree<T>(buffered(text));
}

// Outcomes are compared as strings, so a row passes only on the exact message. Repeated keys are
// still seen on this route, which makes rows with duplicates possible here.
template <typename T>
void expect_cases(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(outcome(read_buffered<T>(c.text)), c.expected) << c.text;
}

// An item at the top level of a guide, from stored text and from a parsed argument; where the two
// differ, both outcomes.
std::string top_level(const std::string& text) {
    // Both routes start from the same text. Equal outcomes collapse into one string, so an
    // expected text without " | value: " also states that the routes agree.
    const std::string from_text = outcome(json::read_from_text<GuideItem>(text));
    auto value = json::parse_value(text);
    const std::string from_value = value ? outcome(json::read_from_value<GuideItem>(*value)) : "unparsable";
    return from_text == from_value ? from_text : from_text + " | value: " + from_value;
}

// These strings are initialized in the order they are written, and some are built from earlier
// ones: kAction has to stay above kStepBody, and kCaptureHead above kCapture.
const std::string kAction = R"({"type":"left_click","timestamp":"t"})";
// Members only, without braces or tag, so the same text can be wrapped as a tagged step, as a bare
// StepItem or with a numeric tag. target, expectedResult and subSteps are left out because a step
// reads without them.
const std::string kStepBody = R"("id":"s","action":)" + kAction + R"(,"text":{},"notes":[],"captures":[])";
// The five string members of a capture, valid in each row that uses them; sizes and lists are left
// for the rows to vary.
const std::string kCaptureHead = R"("id":"c","imageFile":"i","sha256":"h","timing":"t","displayId":"d")";
// Leaves out crop, cutouts and frameStyle, which a capture can do without; CaptureMessages checks
// what they become.
const std::string kCapture = "{" + kCaptureHead + R"(,"width":1,"height":2,"annotations":[],"privacyFindings":[]})";
const std::string kRect = R"({"x":0,"y":0,"w":1,"h":1})";
const std::string kGeometry = R"({"shape":"rect","x":1,"y":2,"w":3,"h":4})";
// geometry and style still have to be added for the record to read, which annotation() does; text
// is optional.
const std::string kAnnotationHead = R"("id":"a","kind":"box","source":"manual")";

// Joins without checking, so a row can leave out a member or give it twice, as the one that adds
// captures after kStepBody does.
std::string step(const std::string& members) { return R"({"type":"step",)" + members + "}"; }
// The varied members come after the fixed head, so an error in them is met only once the head has
// been read.
std::string capture(const std::string& members) { return "{" + kCaptureHead + "," + members + "}"; }
// rest follows the geometry directly and so has to bring its own leading comma; passing "" leaves
// out the required style.
std::string annotation(const std::string& geometry, const std::string& rest = R"(,"style":{})") {
    return "{" + kAnnotationHead + R"(,"geometry":)" + geometry + rest + "}";
}
// kind and status are raw JSON, quotes included, so a row can put an object or a number in place
// of a name. id and rect are valid, which leaves these two as the source of an error.
std::string finding(const std::string& kind, const std::string& status = R"("pending")") {
    return R"({"id":"pf","kind":)" + kind + R"(,"rect":)" + kRect + R"(,"status":)" + status + "}";
}

// With the tag last, id and title come before it is known which kind of item they belong to, so
// they have to be kept until then. In the array form the tag is the first element and the fields
// follow in order.
TEST(ReadGuideItem, TagAtAnyPositionReadsTheSame) {
    const GuideItem expected{SectionItem{"s1", {{"ja-JP", "A"}}}};
    for (const char* text :
         {R"({"type":"section","id":"s1","title":{"ja-JP":"A"}})",
          R"({"id":"s1","type":"section","title":{"ja-JP":"A"}})",
          R"({"id":"s1","title":{"ja-JP":"A"},"type":"section"})", R"(["section","s1",{"ja-JP":"A"}])"}) {
        auto read = json::read_from_text<GuideItem>(text);
        ASSERT_TRUE(read) << text << ": " << read.error().message;
        EXPECT_EQ(*read, expected);
        // The same text is read again from a buffer, because that route has to find the tag as
        // well.
        auto nested = read_buffered<GuideItem>(text);
        ASSERT_TRUE(nested);
        EXPECT_EQ(*nested, expected);
    }
}

// The array length in a message leaves the tag out: ["section","s1"] has two elements but counts
// as length 1 of 2, and ["section","s1",{},3] counts as 3. Tags are compared exactly, so "Section"
// and "section " are both unknown. With several fields missing, the first in field order is named:
// {"type":"section"} reports id, not title.
TEST(ReadGuideItem, TagMessagesAtTheTopLevel) {
    const std::vector<Case> cases = {
        {R"({"id":"s1","title":{}})", "missing field `type`"},
        {"[]", "missing field `type`"},
        {R"({"type":"Section","id":"s1"})",
         "unknown variant `Section`, expected one of `section`, `step`, `callout`, `branch`"},
        {R"({"type":"section ","id":"s1"})",
         "unknown variant `section `, expected one of `section`, `step`, `callout`, `branch`"},
        {R"({"type":1,"id":"s"})", "invalid type: integer `1`, expected variant identifier"},
        {R"([1,"s"])", "invalid type: integer `1`, expected variant identifier"},
        {R"({"type":null})", "invalid type: null, expected variant identifier"},
        {R"("section")", R"(invalid type: string "section", expected internally tagged enum GuideItem)"},
        {"null", "invalid type: null, expected internally tagged enum GuideItem"},
        {R"({"type":"section","extra":{"a":[1,{}]},"id":"s1","title":{"ja-JP":"A"}})", kOk},
        {R"({"type":"section","id":"s1"})", "missing field `title`"},
        {R"({"type":"section"})", "missing field `id`"},
        {R"({"type":"section","id":"s1","title":null})", "invalid type: null, expected a map"},
        {R"(["section","s1"])", "invalid length 1, expected struct variant GuideItem::Section with 2 elements"},
        {R"(["section","s1",{},3])", "invalid length 3, expected 2 elements in sequence"},
        {R"(["section",{"id":"s1","title":{}}])", "invalid type: map, expected a string"},
        {R"({"type":"section","id":"s1","title":[]})", "invalid type: sequence, expected a map"},
        {R"({"type":"callout","id":"c","text":{}})", "missing field `kind`"},
        {R"(["callout","c","tip",{"ja-JP":"x"}])", kOk},
        {R"(["callout","c","tip"])", "invalid length 2, expected struct variant GuideItem::Callout with 3 elements"},
        {R"({"type":"branch","id":"b","title":{},"cases":[]})", kOk},
        {R"({"type":"branch","id":"b","title":{},"cases":null})", "invalid type: null, expected a sequence"},
        {R"({"type":"branch","id":"b","title":{},"cases":[{"id":"c","condition":{},"items":[]}]})", kOk},
        {R"({"type":"branch","id":"b","title":{},"cases":[{"id":"c","items":[]}]})", "missing field `condition`"},
        {R"({"type":"branch","id":"b","title":{},"cases":[{"id":"c","condition":null,"items":[]}]})",
         "invalid type: null, expected a map"},
        {R"({"type":"branch","id":"b","title":{},"cases":["x"]})",
         R"(invalid type: string "x", expected struct BranchCase)"},
        {R"({"type":"branch","id":"b","title":{},"cases":[["c",{}]]})",
         "invalid length 2, expected struct BranchCase with 3 elements"},
        {R"({"type":"branch","id":"b","title":{},"cases":[["c",{},[],1]]})",
         "invalid length 4, expected 3 elements in sequence"},
    };
    // No expected text here holds the separator, so text and value have to agree on each row.
    for (const auto& c : cases) EXPECT_EQ(top_level(c.text), c.expected) << c.text;
}

// A duplicate can be refused only while the keys are being read one by one. parse_value keeps the
// last of two equal keys, so the value reader sees a single tag and has nothing to refuse.
TEST(ReadGuideItem, RepeatedTagIsRefusedInTextAndLostInAParsedValue) {
    const char* text = R"({"type":"section","type":"section","id":"s1","title":{}})";
    EXPECT_EQ(outcome(json::read_from_text<GuideItem>(text)), "duplicate field `type`");
    EXPECT_EQ(outcome(read_buffered<GuideItem>(text)), "duplicate field `type`");
    EXPECT_EQ(outcome(json::read_from_value<GuideItem>(*json::parse_value(text))), kOk);
    // Repeated keys need not be neighbours: title stands between the two ids.
    EXPECT_EQ(outcome(json::read_from_text<GuideItem>(R"({"type":"section","id":"a","title":{},"id":"b"})")),
              "duplicate field `id`");
}

// Items in a case are read from the buffer of the enclosing item, and there a tag may also be the
// variant's position: section 0, step 1, callout 2, branch 3. So 1 with a step body reads and 4 is
// out of range. A negative or floating point number is no index at all and gets the message for a
// wrong type.
TEST(ReadGuideItem, InsideABranchCaseTheTagMayBeAnIndex) {
    const std::vector<Case> cases = {
        {R"({"type":1,)" + kStepBody + "}", kOk},
        {R"([1,"s",)" + kAction + R"(,null,{},null,[],[]])", kOk},
        {R"({"type":4,"id":"s"})", "invalid value: integer `4`, expected variant index 0 <= i < 4"},
        {R"({"type":-1,"id":"s"})", "invalid type: integer `-1`, expected variant identifier"},
        {R"({"type":1.0,"id":"s"})", "invalid type: floating point `1.0`, expected variant identifier"},
    };
    expect_cases<GuideItem>(cases);

    // Branches nest: a case holding a branch whose case holds a step (sub-steps defaulted there).
    const std::string inner = R"({"type":"branch","id":"b2","title":{},"cases":[{"id":"c2","condition":{},"items":[)" +
                              step(kStepBody) + "]}]}";
    // Case c1 of branch b1 holds branch b2, and case c2 of b2 holds the step.
    const std::string outer =
        R"({"type":"branch","id":"b1","title":{},"cases":[{"id":"c1","condition":{"ja-JP":"x"},"items":[)" + inner +
        "]}]}";
    auto read = json::read_from_text<GuideItem>(outer);
    ASSERT_TRUE(read) << read.error().message;
    // Both references point into read, which has to stay alive for the checks. std::get throws
    // when an item is of another kind, so reaching the checks already proves the nesting of
    // branch, branch and step.
    const auto& inner_branch = std::get<BranchItem>(std::get<BranchItem>(read->value).cases[0].items[0].value);
    const auto& inner_step = std::get<StepItem>(inner_branch.cases[0].items[0].value);
    EXPECT_EQ(inner_step.id, "s");
    // An absent subSteps becomes an empty list, while a null one is refused in StepMessages.
    EXPECT_TRUE(inner_step.sub_steps.empty());
}

// Members that belong to other item kinds mean nothing to a step, so title, kind and even cases
// with the value 7 are skipped. Wrong values are reported before missing fields: an action of "x"
// wins over the absent id and text.
TEST(ReadGuideItem, StepMessages) {
    // A sub-step brings its own "type" member, which is an ordinary field of that record and not a
    // tag.
    const std::string sub_step =
        R"({"type":"step","id":"ss","action":)" + kAction + R"(,"text":{},"notes":[],"captures":[]})";
    // A step array has 8 fields after the tag, and the last, subSteps, has a default. Seven fields
    // therefore read; with six, a list that has no default is missing too, and the message says
    // length 6.
    const std::vector<Case> cases = {
        {step(kStepBody), kOk},
        {step(kStepBody + R"(,"target":null,"expectedResult":null,"subSteps":[)" + sub_step + "]"), kOk},
        {step(kStepBody + R"(,"subSteps":null)"), "invalid type: null, expected a sequence"},
        // A parsed value keeps only the last of repeated keys.
        {step(kStepBody + R"(,"target":null,"target":null)"), "duplicate field `target` | value: ok"},
        {step(kStepBody + R"(,"target":"x")"), R"(invalid type: string "x", expected struct TargetInfo)"},
        {step(kStepBody + R"(,"title":{},"kind":"tip","cases":7)"), kOk},
        {step(R"("id":"s","action":)" + kAction + R"(,"text":{},"captures":[])"), "missing field `notes`"},
        {step(R"("id":"s","action":)" + kAction + R"(,"text":{},"notes":[])"), "missing field `captures`"},
        {step(R"("action":)" + kAction + R"(,"notes":[],"captures":[])"), "missing field `id`"},
        {step(R"("Id":"s","action":)" + kAction + R"(,"text":{},"notes":[],"captures":[])"), "missing field `id`"},
        {step(R"("action":"x","notes":[],"captures":[])"), R"(invalid type: string "x", expected struct ActionInfo)"},
        {R"(["step","s",)" + kAction + R"(,null,{},null,[],[]])", kOk},
        {R"(["step","s",)" + kAction + R"(,null,{},null,[]])",
         "invalid length 6, expected struct StepItem with 8 elements"},
        {R"(["step","s",)" + kAction + R"(,null,{},null,[],[],[],1])",
         "invalid length 9, expected 8 elements in sequence"},
        {step(kStepBody + R"(,"captures":[null])"),
         "duplicate field `captures` | value: invalid type: null, expected struct CaptureItem"},
        {step(R"("id":"s","action":)" + kAction + R"(,"text":{},"notes":[],"captures":[null])"),
         "invalid type: null, expected struct CaptureItem"},
        // Sentences and notes.
        {step(R"("id":"s","action":)" + kAction +
              R"(,"text":{"ja-JP":{"instruction":"a","edited":"true"}},"notes":[],"captures":[])"),
         R"(invalid type: string "true", expected a boolean)"},
        {step(R"("id":"s","action":)" + kAction +
              R"(,"text":{"ja-JP":{"instruction":null,"edited":true}},"notes":[],"captures":[])"),
         "invalid type: null, expected a string"},
        {step(R"("id":"s","action":)" + kAction + R"(,"text":{},"notes":[{"kind":"tip","text":[]}],"captures":[])"),
         "invalid type: sequence, expected a map"},
        {step(R"("id":"s","action":)" + kAction + R"(,"text":{},"notes":[["tip"]],"captures":[])"),
         "invalid length 1, expected struct StepNote with 2 elements"},
    };
    // Rows with a repeated key expect two outcomes. With captures given twice, the text route
    // stops at the second key, while the parsed value holds only the later [null] and fails on its
    // element.
    for (const auto& c : cases) EXPECT_EQ(top_level(c.text), c.expected) << c.text;

    // The body of a step item, its tag already taken out: "type" is no key of it.
    expect_cases<StepItem>({
        {"{" + kStepBody + R"(,"type":7})", kOk},
        {R"(["s",)" + kAction + R"(,null,{},null,[],[]])", kOk},
        {R"(["s",)" + kAction + R"(,null,{},null,[]])", "invalid length 6, expected struct StepItem with 8 elements"},
        {"null", "invalid type: null, expected struct StepItem"},
    });
    // The items of a case are read in full along with it, so a nested branch without cases makes
    // the whole case fail.
    expect_cases<BranchCase>({
        {R"(["c",{},[]])", kOk},
        {R"({"id":"c","condition":{},"items":[{"type":"branch","id":"b","title":{},"cases":[]}]})", kOk},
        {R"({"id":"c","condition":{},"items":[{"type":"branch","id":"b","title":{}}]})", "missing field `cases`"},
    });
    // edited takes only a JSON boolean: the number 1 is refused here, as the string "true" is
    // above.
    expect_cases<StepInstructionEntry>({
        {R"(["a",false])", kOk},
        {R"(["a",false,1])", "invalid length 3, expected 2 elements in sequence"},
        {R"({"instruction":"a","edited":1})", "invalid type: integer `1`, expected a boolean"},
    });
    // kind is read as free text, so even "" passes. A key given twice is refused although both
    // values are the same.
    expect_cases<StepNote>({
        {R"({"kind":"","text":{}})", kOk},
        {R"({"text":{}})", "missing field `kind`"},
        {R"({"kind":"tip","text":{},"kind":"tip"})", "duplicate field `kind`"},
    });

    // text is a map by language, so the second ja-JP entry replaces the first instead of failing
    // as a repeated field would. The note uses the array form, kind before text.
    auto read = json::read_from_text<GuideItem>(
        step(R"("id":"s","action":)" + kAction +
             R"(,"text":{"ja-JP":{"instruction":"a","edited":false},"ja-JP":{"instruction":"b","edited":true}},)"
             R"("notes":[["tip",{"ja-JP":"n"}]],"captures":[])"));
    ASSERT_TRUE(read) << read.error().message;
    const auto& s = std::get<StepItem>(read->value);
    EXPECT_EQ(s.text.at("ja-JP"), (StepInstructionEntry{"b", true}));
    EXPECT_EQ(s.notes.at(0), (StepNote{"tip", {{"ja-JP", "n"}}}));
    // Neither member occurs in the input; absence is no error for them and leaves them empty.
    EXPECT_FALSE(s.target);
    EXPECT_FALSE(s.expected_result);
}

// type is a plain required string here, so "anything" reads, and it counts as an element of the
// array form. The same seven elements that give length 6 for a step item therefore give length 7
// here. The last of the 8 elements has no default, unlike subSteps in a step.
TEST(ReadGuideItem, SubStepMessages) {
    // Leaves out type so that each row can choose its value.
    const std::string body = R"("id":"ss","action":)" + kAction + R"(,"text":{},"notes":[],"captures":[])";
    expect_cases<SubStepItem>({
        {R"({"type":"anything",)" + body + "}", kOk},
        {R"({"type":"step",)" + body + R"(,"target":null,"expectedResult":null})", kOk},
        {R"({"type":"step","id":"ss","action":null,"text":{},"notes":[],"captures":[]})",
         "invalid type: null, expected struct ActionInfo"},
        {"{}", "missing field `type`"},
        {R"({"type":"step","action":)" + kAction + R"(,"text":{},"notes":[]})", "missing field `id`"},
        {R"({"type":"step","id":"ss","action":)" + kAction + R"(,"text":{},"captures":[]})", "missing field `notes`"},
        {R"({"type":"step","id":"ss","action":)" + kAction + R"(,"text":"x","notes":[],"captures":[]})",
         R"(invalid type: string "x", expected a map)"},
        {R"({"type":"step","id":"ss","action":)" + kAction +
             R"(,"text":{"en-US":{"instruction":"a"}},"notes":[],"captures":[]})",
         "missing field `edited`"},
        {R"(["step","ss",)" + kAction + R"(,null,{},null,[],[]])", kOk},
        {R"(["step","ss",)" + kAction + R"(,null,{},null,[]])",
         "invalid length 7, expected struct SubStepItem with 8 elements"},
        {R"(["step","ss",)" + kAction + R"(,null,{},null,[],[],1])",
         "invalid length 9, expected 8 elements in sequence"},
        {"7", "invalid type: integer `7`, expected struct SubStepItem"},
    });
    // The text of type has to be kept in the record, not used up while reading as an item's tag
    // is.
    auto read = read_buffered<SubStepItem>(R"({"type":"step",)" + body + "}");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type, "step");
}

// keys, point and endPoint may be absent or null in the object form, but the array form needs a
// null in their places: four elements out of five are an error.
TEST(ReadGuideItem, ActionAndTargetMessages) {
    expect_cases<ActionInfo>({
        {kAction, kOk},
        {R"({"type":"t","timestamp":"t","keys":null,"point":null,"endPoint":null})", kOk},
        {R"({"type":"t"})", "missing field `timestamp`"},
        {R"(["t","ts",null,null,null])", kOk},
        {R"(["t","ts",null,null])", "invalid length 4, expected struct ActionInfo with 5 elements"},
        {R"({"type":"t","timestamp":"t","point":[10]})", "invalid length 1, expected struct Point with 2 elements"},
        {R"({"type":"t","timestamp":"t","point":{"x":"3","y":1}})", R"(invalid type: string "3", expected f64)"},
    });
    // A point reads from [x,y] as well as from an object. One of each is used, with different
    // numbers so that point and endPoint can't be confused.
    auto action =
        read_buffered<ActionInfo>(R"({"type":"t","timestamp":"t","point":[10,20],"endPoint":{"x":3,"y":-2}})");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->point, (Point{10, 20}));
    EXPECT_EQ(action->end_point, (Point{3, -2}));

    // Three members are enough in the object form. The array form has six fixed places, with the
    // required values first, third and sixth and nulls between them, so a seventh element is one
    // too many.
    expect_cases<TargetInfo>({
        {R"({"processName":"p","windowTitle":"w","uiaAvailable":true})", kOk},
        {R"({"processName":"p","windowTitle":"w","uiaAvailable":null})", "invalid type: null, expected a boolean"},
        {R"({"processName":"p","windowTitle":"w","uiaAvailable":"true"})",
         R"(invalid type: string "true", expected a boolean)"},
        {R"({"processName":"p","uiaAvailable":true})", "missing field `windowTitle`"},
        {R"(["p",null,"w",null,null,false,1])", "invalid length 7, expected 6 elements in sequence"},
    });
}

// crop and frameStyle may be null or absent, cutouts may be absent but not null, and annotations
// and privacyFindings have to be present. Width and height are u32, and a number written with a
// fraction or an exponent counts as floating point, so 1920.0 and 1e3 are refused although their
// values are whole.
TEST(ReadGuideItem, CaptureMessages) {
    // The two required lists. They stand after the member under test in most rows, so that member
    // is read first.
    const std::string lists = R"("annotations":[],"privacyFindings":[])";
    // The length in an array error counts a defaulted field as filled. With seven elements the
    // eighth has no default, so the message says 7. With eight, the ninth, cutouts, falls back to
    // an empty list and the tenth is the first that can't be filled, so the message says 9
    // although only eight were given.
    expect_cases<CaptureItem>({
        {kCapture, kOk},
        {capture(R"("width":1,"height":2,"cutouts":[],)" + lists), kOk},
        {capture(R"("width":1,"height":2,"cutouts":null,)" + lists), "invalid type: null, expected a sequence"},
        {capture(R"("width":1,"height":2,"crop":null,"frameStyle":null,)" + lists), kOk},
        {capture(R"("width":1,"height":2,"crop":null,"crop":null,)" + lists), "duplicate field `crop`"},
        {capture(R"("width":1,"height":2,"annotations":null,"privacyFindings":[])"),
         "invalid type: null, expected a sequence"},
        {capture(R"("width":1,"height":2,"privacyFindings":[])"), "missing field `annotations`"},
        {capture(R"("width":1,"height":2,"annotations":[])"), "missing field `privacyFindings`"},
        {capture(R"("width":-1,"height":2,)" + lists), "invalid value: integer `-1`, expected u32"},
        {capture(R"("width":4294967296,"height":2,)" + lists), "invalid value: integer `4294967296`, expected u32"},
        {capture(R"("width":1920.5,"height":2,)" + lists), "invalid type: floating point `1920.5`, expected u32"},
        {capture(R"("width":1920.0,"height":2,)" + lists), "invalid type: floating point `1920.0`, expected u32"},
        {capture(R"("width":1e3,"height":2,)" + lists), "invalid type: floating point `1000.0`, expected u32"},
        {capture(R"("width":0,"height":4294967295,)" + lists), kOk},
        {capture(R"("Width":1,"height":2,)" + lists), "missing field `width`"},
        {capture(R"("width":1,"height":2,"extra":[[{"x":null}]],)" + lists), kOk},
        {"{}", "missing field `id`"},
        {R"({"id":"c","sha256":"h","timing":"t","displayId":"d","height":2,)" + lists + "}",
         "missing field `imageFile`"},
        {capture(R"("width":1,"height":2,"frameStyle":{},)" + lists), "missing field `preset`"},
        {capture(R"("width":1,"height":2,"crop":{"x":0,"y":0,"w":1},)" + lists), "missing field `h`"},
        {R"(["c","i","h","t","d",1,2,null,[],null,[],[]])", kOk},
        {R"(["c","i","h","t","d",1,2,null])", "invalid length 9, expected struct CaptureItem with 12 elements"},
        {R"(["c","i","h","t","d",1,2])", "invalid length 7, expected struct CaptureItem with 12 elements"},
        {R"(["c","i","h","t","d",1,2,null,[],null,[],[],0])", "invalid length 13, expected 12 elements in sequence"},
        {R"(["c","i","h","t","d",1,2.5])", "invalid type: floating point `2.5`, expected u32"},
        {"null", "invalid type: null, expected struct CaptureItem"},
    });
    // A record with a single field still needs its braces or brackets: "none" alone is refused and
    // ["none"] reads.
    expect_cases<FrameStyle>({
        {R"({})", "missing field `preset`"},
        {R"("none")", R"(invalid type: string "none", expected struct FrameStyle)"},
        {R"(["none"])", kOk},
        {R"([])", "invalid length 0, expected struct FrameStyle with 1 element"},
        {R"(["a","b"])", "invalid length 2, expected 1 element in sequence"},
    });

    // An outcome of kOk doesn't show what the absent members became, so that is checked here.
    auto without_cutouts = read_buffered<CaptureItem>(kCapture);
    ASSERT_TRUE(without_cutouts);
    EXPECT_TRUE(without_cutouts->cutouts.empty());
    EXPECT_FALSE(without_cutouts->crop);
    EXPECT_FALSE(without_cutouts->frame_style);
}

// Only types are checked, not meaning: an empty direction and an end of -5 with a start of 10 both
// read. Member names have to match exactly, so edge_style is skipped as unknown and edgeStyle is
// then reported missing.
TEST(ReadGuideItem, CutoutMessages) {
    expect_cases<CutoutItem>({
        {R"({"id":"x","direction":"","start":10,"end":-5,"edgeStyle":""})", kOk},
        {R"({"id":"x","direction":"h","start":"10","end":1,"edgeStyle":"w"})",
         R"(invalid type: string "10", expected f64)"},
        {R"({"id":"x","direction":"h","start":null,"end":1,"edgeStyle":"w"})", "invalid type: null, expected f64"},
        {R"({"id":"x","direction":"h","start":1,"end":1,"edge_style":"w"})", "missing field `edgeStyle`"},
        {"5", "invalid type: integer `5`, expected struct CutoutItem"},
        {R"(["x","h",1,2])", "invalid length 4, expected struct CutoutItem with 5 elements"},
    });
    // Two different numbers, one whole and one with a fraction, show that start and end land in
    // their own fields and that both are read as f64.
    auto cutout = read_buffered<CutoutItem>(R"(["x","vertical",10,2.5,"jagged"])");
    ASSERT_TRUE(cutout);
    EXPECT_EQ(*cutout, (CutoutItem{"x", "vertical", 10.0, 2.5, "jagged"}));
}

// style is required although {} satisfies it. text may be absent from the object form, but in the
// array form it needs a null as the sixth element.
TEST(ReadGuideItem, AnnotationAndGeometryMessages) {
    expect_cases<AnnotationItem>({
        {annotation(kGeometry), kOk},
        {annotation(kGeometry, ""), "missing field `style`"},
        {annotation(kGeometry, R"(,"style":null)"), "invalid type: null, expected struct AnnotationStyle"},
        {annotation(kGeometry, R"(,"style":{},"text":null,"text":"a")"), "duplicate field `text`"},
        {R"(["a","box","manual",)" + kGeometry + R"(,{},null])", kOk},
        {R"(["a","box","manual",)" + kGeometry + R"(,{},null,1])", "invalid length 7, expected 6 elements in sequence"},
        {R"(["a","box","manual",)" + kGeometry + R"(,{}])",
         "invalid length 5, expected struct AnnotationItem with 6 elements"},
    });
    // shape follows the rules of an item's tag: in a buffered record it may be an index, 2 for
    // point, and array lengths leave it out, so ["rect",1,2,3] is length 3 of 4 and
    // ["point",1,2,3] is length 3 of 2. A line takes exactly four numbers in points; [0,"a"] fails
    // on the string before its length matters.
    expect_cases<AnnotationGeometry>({
        {R"({"x":5,"y":6})", "missing field `shape`"},
        {R"({"shape":"Point","x":5,"y":6})", "unknown variant `Point`, expected one of `rect`, `line`, `point`"},
        {R"({"shape":2,"x":5,"y":6})", kOk},
        {R"({"shape":3,"x":5,"y":6})", "invalid value: integer `3`, expected variant index 0 <= i < 3"},
        {R"({"shape":"point","shape":"point","x":5,"y":6})", "duplicate field `shape`"},
        {R"("rect")", R"(invalid type: string "rect", expected internally tagged enum AnnotationGeometry)"},
        {R"({"shape":"point","x":5})", "missing field `y`"},
        {R"(["rect",1,2,3])", "invalid length 3, expected struct variant AnnotationGeometry::Rect with 4 elements"},
        {R"(["point",1,2,3])", "invalid length 3, expected 2 elements in sequence"},
        {R"({"shape":"line","points":[0,0,10,10]})", kOk},
        {R"(["line",[0,0,10,10]])", kOk},
        {R"(["line"])", "invalid length 0, expected struct variant AnnotationGeometry::Line with 1 element"},
        {R"(["line",[0,0,10,10],1])", "invalid length 2, expected 1 element in sequence"},
        {R"({"shape":"line"})", "missing field `points`"},
        {R"({"shape":"line","points":[0,0,10]})", "invalid length 3, expected an array of length 4"},
        {R"({"shape":"line","points":[0,0,10,10,5]})", "invalid length 5, expected 4 elements in sequence"},
        {R"({"shape":"line","points":null})", "invalid type: null, expected an array of length 4"},
        {R"({"shape":"line","points":[0,"a"]})", R"(invalid type: string "a", expected f64)"},
    });

    // The negative y is kept, and "" is kept as a text of its own, distinct from the absent text
    // checked below.
    auto rect = read_buffered<AnnotationItem>(
        annotation(R"({"shape":"rect","x":1,"y":-2,"w":3,"h":4})", R"(,"style":{},"text":"")"));
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->geometry, (AnnotationGeometry{RectShape{1, -2, 3, 4}}));
    EXPECT_EQ(rect->text, "");
    // The index 2 has to give the same shape as the name "point" would.
    auto point = read_buffered<AnnotationItem>(annotation(R"({"shape":2,"x":5,"y":6})"));
    ASSERT_TRUE(point);
    EXPECT_EQ(point->geometry, (AnnotationGeometry{PointShape{5, 6}}));
    EXPECT_FALSE(point->text);
}

// In the object form each of the five members may be null or absent, but the array form needs all
// five places. number is a u32, so 3.0 is refused, while strokeWidth is an f64 and takes the
// integer 4. A negative fontSize reads too, as its sign is not checked.
TEST(ReadGuideItem, StyleMessages) {
    expect_cases<AnnotationStyle>({
        {"{}", kOk},
        {R"({"color":null,"strokeWidth":null,"fontSize":null,"method":null,"number":null,"x":[{}]})", kOk},
        {R"({"number":4294967295,"fontSize":-12,"strokeWidth":4})", kOk},
        {R"({"number":3.0})", "invalid type: floating point `3.0`, expected u32"},
        {R"({"number":2.5})", "invalid type: floating point `2.5`, expected u32"},
        {R"({"number":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"number":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"strokeWidth":"4"})", R"(invalid type: string "4", expected f64)"},
        {R"([null,null,null,null,null])", kOk},
        {R"([null,null,null,null])", "invalid length 4, expected struct AnnotationStyle with 5 elements"},
        {R"({"color":null,"color":"#000000"})", "duplicate field `color`"},
    });
}

// PiiKind and FindingStatus can be written as a name or as an object with the name as its one key
// and null or {} as content. A number is refused even though the records are buffered, unlike the
// index accepted for the tags of items and shapes.
TEST(ReadGuideItem, FindingMessages) {
    // The order is part of the expected message, so a new kind has to be added here in the place
    // where the reader lists it.
    const char* kinds = "`email`, `phone`, `credit_card`, `ip_address`, `my_number`, `iban`";
    // {"creditcard":5} reports the unknown name and not the 5, because the name is checked before
    // the content. An object with no key or with two is refused as a whole, even when its names
    // are valid.
    expect_cases<PiiKind>({
        {R"("credit_card")", kOk},
        {R"({"email":null})", kOk},
        {R"({"email":{}})", kOk},
        {R"({"email":1})", "invalid type: integer `1`, expected unit"},
        {R"({"email":{"a":null}})", "invalid type: map, expected unit"},
        {"{}", "invalid value: map, expected map with a single key"},
        {R"({"email":null,"phone":null})", "invalid value: map, expected map with a single key"},
        {"5", "invalid type: integer `5`, expected string or map"},
        {"0", "invalid type: integer `0`, expected string or map"},
        {R"("creditcard")", std::string("unknown variant `creditcard`, expected one of ") + kinds},
        {R"({"creditcard":5})", std::string("unknown variant `creditcard`, expected one of ") + kinds},
    });
    // null does not stand for a default status; it is refused as a wrong type.
    expect_cases<FindingStatus>({
        {R"({"masked":{}})", kOk},
        {R"("Pending")", "unknown variant `Pending`, expected one of `pending`, `masked`, `ignored`"},
        {"null", "invalid type: null, expected string or map"},
    });
    // annotationId is optional, so a finding with annotation_id instead still reads, the unknown
    // key being skipped. In the array form its place has to hold at least a null, and four
    // elements fail. An error inside kind, status or rect comes through unchanged, without naming
    // the member it was found in.
    expect_cases<PrivacyFinding>({
        {finding(R"("credit_card")"), kOk},
        {finding(R"({"email":1})"), "invalid type: integer `1`, expected unit"},
        {finding(R"("email")", R"("Pending")"),
         "unknown variant `Pending`, expected one of `pending`, `masked`, `ignored`"},
        {R"({"id":"pf","kind":"email","rect":{"x":0,"y":0,"w":1},"status":"pending"})", "missing field `h`"},
        {R"({"rect":{"x":0,"y":0,"w":1,"h":1},"status":"pending"})", "missing field `id`"},
        {R"({"id":"pf","kind":"email","rect":[0,0,1,1],"status":"ignored","annotation_id":"x"})", kOk},
        {R"(["pf","email",{"x":0,"y":0,"w":1,"h":1},"pending",null])", kOk},
        {R"(["pf","email",{"x":0,"y":0,"w":1,"h":1},"pending"])",
         "invalid length 4, expected struct PrivacyFinding with 5 elements"},
        {R"(["pf","email",{"x":0,"y":0,"w":1,"h":1},"pending",null,1])",
         "invalid length 6, expected 5 elements in sequence"},
    });
    // Brings the alternative forms together in one record: kind as an object holding {}, status as
    // an object holding null, and rect as an array.
    auto read = read_buffered<PrivacyFinding>(
        R"({"id":"pf","kind":{"iban":{}},"rect":[1,2,3,4],"status":{"ignored":null},"annotationId":"ann"})");
    ASSERT_TRUE(read);
    // Four different numbers in rect would expose swapped elements.
    EXPECT_EQ(*read, (PrivacyFinding{"pf", PiiKind::Iban, {1, 2, 3, 4}, FindingStatus::Ignored, "ann"}));
}

}  // namespace
}  // namespace zv::model
