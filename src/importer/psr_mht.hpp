#pragma once
// Reading a step-recorder document: an MHT file (a MIME message holding the recording's HTML pages
// and its screenshots in Base64). The reader is a lenient text scan, not a MIME parser: it reads no
// boundaries, decodes no transfer encoding of text and converts no character set. A document in
// which nothing is recognised gives empty lists.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/image_codec.hpp"
#include "importer/psr_report.hpp"
#include "util/result.hpp"

namespace zv::importer {

struct PsrPicture {
    std::string location;             // the part's Content-Location, empty when it has none
    std::vector<std::uint8_t> bytes;  // the decoded file; its format is not checked here
};

struct PsrDocument {
    std::vector<std::string> step_texts;           // the step lines of the pages, in document order
    std::vector<PsrPicture> pictures;              // in document order
    std::vector<RecordedAction> recorded_actions;  // the recorder's own step data; empty when absent
};

// The marks a part's kind rests on, each looked for anywhere in the part without ASCII case.
struct PartMarks {
    bool page = false;    // text/html or text/xml
    bool image = false;   // image/
    bool base64 = false;  // base64

    bool picture() const { return !page && image && base64; }
};

// What the lists of a document may still take.
class KeptAllowance {
public:
    explicit KeptAllowance(std::size_t most) : left_(most) {}
    // Whether `bytes` more fit; they are then counted.
    bool take(std::size_t bytes);

private:
    std::size_t left_;
};

// The document is cut at every "Content-Type:" (exactly so written); a part naming text/html or
// text/xml gives step texts (and recorded actions), a part naming an image type and base64 gives at
// most one picture, any other part nothing. Step lines are read to their first kLongestStepText
// characters. It never fails.
PsrDocument parse_psr_mht(std::string_view document);

// What the piecewise reader holds at most. A page, a part naming text/html or text/xml: a
// recording's main page holds its whole report, a few kilobytes an action at most, well below this
// for the most steps a recording may have; nothing else of a recording but its pictures is larger,
// so a part that does not name a picture type is held no further either. A picture part, one naming
// an image type and base64: the Base64 of the largest picture file an import reads, in lines of 76
// characters, with room for its headers.
inline constexpr std::size_t kMostPagePartBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMostPicturePartBytes =
    static_cast<std::size_t>((image::kMaxDecodedImageBytes + 2) / 3 * 4 / 76 * 78) + (std::size_t{64} << 10);
// What the texts, actions and pictures that a document gives may take in all besides the
// pictures' bytes, each counted with the room of its place in a list: several times what the most
// steps a recording may have take.
inline constexpr std::size_t kMostKeptBytes = std::size_t{8} << 20;

// The same reading of a document that arrives in pieces: each part is read as soon as the next
// "Content-Type:" shows it whole, so that no more of the document is held than its largest part
// besides what the parts gave, and no part is held past its bound above. The parts are also checked
// to be UTF-8, which the document then is throughout: the text that cuts them is ASCII, which never
// stands inside a UTF-8 sequence.
class PsrMhtReader {
public:
    // Takes the document's next piece; false once reading has stopped, at a part that is not UTF-8
    // or passes its bound, or where what the parts gave passes kMostKeptBytes. Nothing more is read
    // after that.
    bool add(std::string_view piece);
    // The document read, once its last piece has been added, or the text of what stopped the reading.
    Result<PsrDocument, std::string> finish();

private:
    // Reads a whole part whose beginning up to `searched` showed `marks`; false where the reading
    // stops there.
    bool take(std::string_view part, PartMarks marks, std::size_t searched);
    // Adds to the part not yet whole.
    void append(std::string_view piece);
    // Whether the part not yet whole is held within the bound of what it shows itself to be so far;
    // the reading stops where it is not.
    bool within_bound();
    bool stop(std::string_view failure);

    std::vector<char> pending_;  // the beginning of the part not yet whole
    std::size_t searched_ = 0;   // how much of pending_ has been searched for what classes it
    PartMarks pending_marks_;
    KeptAllowance kept_{kMostKeptBytes};
    std::string_view failure_;  // what stopped the reading; empty while nothing has
    PsrDocument document_;
};

}  // namespace zv::importer
