#pragma once
// Reading a step-recorder document: an MHT file (a MIME message holding the recording's HTML pages
// and its screenshots in Base64). The reader is a lenient text scan, not a MIME parser: it reads no
// boundaries, decodes no transfer encoding of text and converts no character set. It never fails; a
// document in which nothing is recognised gives empty lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importer/psr_report.hpp"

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

// The document is cut at every "Content-Type:" (exactly so written); a part naming text/html or
// text/xml gives step texts (and recorded actions), a part naming an image type and base64 gives at
// most one picture, any other part nothing.
PsrDocument parse_psr_mht(std::string_view document);

// The same reading of a document that arrives in pieces: each part is read as soon as the next
// "Content-Type:" shows it whole, so that no more of the document is held than its largest part
// besides what the parts gave. The parts are also checked to be UTF-8, which the document then is
// throughout: the text that cuts them is ASCII, which never stands inside a UTF-8 sequence.
class PsrMhtReader {
public:
    // Takes the document's next piece; false once a part that is not UTF-8 has been found, after
    // which nothing more is read.
    bool add(std::string_view piece);
    // The document read, once its last piece has been added; none when it is not UTF-8.
    std::optional<PsrDocument> finish();

private:
    // Reads a whole part if it is UTF-8, as every part before it was; false once one is not.
    bool take(std::string_view part);

    std::string pending_;  // the beginning of the part not yet whole
    bool utf8_ = true;
    PsrDocument document_;
};

}  // namespace zv::importer
