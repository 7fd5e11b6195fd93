#pragma once
// Reading a step-recorder document: an MHT file (a MIME message holding the recording's HTML pages
// and its screenshots in Base64). The reader is a lenient text scan, not a MIME parser: it reads no
// boundaries, decodes no transfer encoding of text and converts no character set. A document in
// which nothing is recognised gives empty lists.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importer/picture_spool.hpp"
#include "importer/psr_picture_part.hpp"
#include "importer/psr_report.hpp"
#include "util/result.hpp"

namespace zv::importer {

struct PsrDocument {
    std::vector<std::string> step_texts;           // the step lines of the pages, in document order
    std::vector<PsrPicture> pictures;              // in document order
    std::vector<RecordedAction> recorded_actions;  // the recorder's own step data; empty when absent
    PictureSpool picture_files;                    // where the pictures' files are kept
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

// What the reader holds at most of a part that it reads whole: a page, a part naming text/html or
// text/xml (a recording's main page holds its whole report, a few kilobytes an action at most, well
// below this for the most steps a recording may have), or a part that does not show yet what it is.
// A picture part is read as it arrives, from the start of its body on (see PicturePartReader).
inline constexpr std::size_t kMostPagePartBytes = std::size_t{16} << 20;
// What each recorded step adds to the lists besides its text in the main page, at most: the room
// of its action, its picture and its texts in their lists, and its slides' captions and links.
inline constexpr std::size_t kMostStepRoom = std::size_t{1} << 10;
// What the texts, actions and pictures that a document gives may take in all besides the pictures'
// files, each counted with the room of its place in a list. A recording's texts come from its main
// page, so this follows from the bounds on a page and on the steps of a recording.
inline constexpr std::size_t kMostKeptBytes = std::size_t{24} << 20;
static_assert(kMostKeptBytes >= kMostPagePartBytes + kMaxRecordedSteps * kMostStepRoom);

// A document read as it arrives, in pieces. The document is cut at every "Content-Type:" (exactly
// so written); a part naming text/html or text/xml gives step texts (each step line read to its
// first kLongestStepText characters) and recorded actions, a part naming an image type and base64
// gives at most one picture, any other part nothing. Each part is read as soon as the next
// "Content-Type:" shows it whole, and a picture part from the start of its body on, so that no more
// of the document is held than its largest page besides what the parts gave; no part is held past
// its bound above, and the pictures are kept in a scratch file. A picture part's kind is settled
// when its body begins: what its body and the rest of it name no longer counts. The parts are also
// checked to be UTF-8, which the document then is throughout: the text that cuts them is ASCII,
// which never stands inside a UTF-8 sequence.
class PsrMhtReader {
public:
    // What is kept of a picture once its part ended, asked with the spool, whose last picture it is:
    // its file, or one kept before, or none when it is let go (see PictureSpool::drop_last). An error
    // stops the reading.
    using PictureSettling =
        std::function<Result<std::optional<SpooledPicture>, std::string>(PictureSpool&, const SpooledPicture&)>;

    // The pictures are kept in a scratch file on the disk of `picture_folder`, as `settle` keeps
    // them; without it, as their parts hold them.
    explicit PsrMhtReader(std::filesystem::path picture_folder, PictureSettling settle = {})
        : settle_(std::move(settle)), document_{{}, {}, {}, PictureSpool(std::move(picture_folder))} {}
    // The spool's pictures are written through a reference to it.
    PsrMhtReader(PsrMhtReader&&) = delete;
    PsrMhtReader& operator=(PsrMhtReader&&) = delete;

    // Takes the document's next piece; false once reading has stopped: at a part that is not
    // UTF-8 or passes its bound, where what the parts gave passes kMostKeptBytes, or where a picture
    // cannot be kept. Nothing more is read after that.
    bool add(std::string_view piece);
    // The document read, once its last piece has been added, or the text of what stopped the reading.
    Result<PsrDocument, std::string> finish();

private:
    // Reads what pending_ holds from start_ on: each part that it shows whole, and as much of a
    // picture part as has come; the rest too when `at_end`. The first separator is looked for from
    // `from` on (after start_).
    bool read_pending(std::size_t from, bool at_end);
    // Reads a part held whole.
    bool take_part(std::string_view part);
    // Begins reading a picture part after its headers.
    bool begin_picture(std::string_view headers, bool after_bare_blank_line);
    bool read_picture(std::string_view text);
    bool end_picture();
    // Adds to the part not yet whole.
    void append(std::string_view piece);
    bool stop(std::string failure);

    std::vector<char> pending_;  // the part not yet whole, or of a picture part what is not read yet
    std::size_t start_ = 0;      // where in pending_ that begins
    std::size_t searched_ = 0;   // how much of the part held has been searched for what classes it
    PartMarks pending_marks_;
    std::optional<PicturePartReader> picture_;  // the picture part being read, from its body on
    KeptAllowance kept_{kMostKeptBytes};
    std::string failure_;  // what stopped the reading; empty while nothing has
    PictureSettling settle_;
    PsrDocument document_;
};

// The whole document at once, as PsrMhtReader reads it, its pictures kept in the system's temporary
// folder.
Result<PsrDocument, std::string> parse_psr_mht(std::string_view document);

}  // namespace zv::importer
