/*
 * Serialises a laid-out PDF in one forward pass. write_pdf_file creates the output file,
 * write_document emits the objects in number order and notes the byte offset of each, and
 * PdfFileWriter buffers the text and counts bytes so that those offsets hold. The cross-reference
 * table and the trailer come last because they need the offsets. page_tree, page_object and
 * write_document each work out object numbers on their own and must agree that a page with n
 * pictures takes n + 2 of them.
 */
#include "exporter/pdf/pdf_file.hpp"

#include <charconv>
#include <cstdio>
#include <vector>

#include "exporter/output_files.hpp"
#include "util/text_bytes.hpp"

namespace zv::exporter {
namespace {

// "%PDF-1.4" and a comment of four bytes above 127, which tells transfer tools the file is binary.
constexpr std::string_view kHeader = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
constexpr std::string_view kCatalog = "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
constexpr std::string_view kFont = "3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n";
// Numbers 1 to 3 are the fixed objects. A first page with three pictures is object 4, its content
// stream 5 and its pictures 6 to 8, so the next page is 9.
constexpr std::size_t kFirstPageObject = 4;
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

// Sequential output through a buffer, counting the bytes so that object offsets are known.
class PdfFileWriter {
public:
    // The descriptor is borrowed and must stay open while the writer is used. Nothing is flushed
    // on destruction, so the caller has to call flush.
    explicit PdfFileWriter(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }

    // Where the next byte will land, buffered bytes included: the header is 15 bytes long, so the
    // catalogue is recorded at 15 although nothing has reached the file yet.
    std::uint64_t offset() const { return written_ + buffer_.size(); }

    Result<void, ExportError> append(std::string_view text) {
        if (buffer_.size() + text.size() > kBufferSize) {
            if (auto flushed = flush(); !flushed) return flushed;
        }
        // Text this large finds the buffer empty, since with anything in it the sum above passes
        // the limit and forces a flush. Writing it directly therefore keeps the order.
        if (text.size() >= kBufferSize) return write_all(text);
        buffer_.append(text);
        return {};
    }

    Result<void, ExportError> append(std::span<const std::uint8_t> bytes) {
        return append(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // A spooled picture, copied straight from the spool after what is buffered.
    Result<void, ExportError> append(const OutputSpool& spool, const SpooledBytes& picture) {
        // The copy goes straight to the descriptor, so without this flush the picture would land
        // ahead of its own object head.
        if (auto flushed = flush(); !flushed) return flushed;
        if (auto copied = spool.copy_to(picture, fd_); !copied) return copied;
        // The copy bypasses write_all, which does the counting otherwise; without this line each
        // later offset would be short by the picture's size.
        written_ += picture.size;
        return {};
    }

    // Empties the buffer even when the write fails, so a failed flush loses its bytes and the
    // caller has to give up the document.
    Result<void, ExportError> flush() {
        auto written = write_all(buffer_);
        buffer_.clear();
        return written;
    }

private:
    Result<void, ExportError> write_all(std::string_view bytes) {
        if (auto written = write_output(fd_, util::text_bytes(bytes)); !written) return written;
        written_ += bytes.size();
        return {};
    }

    int fd_;
    std::string buffer_;
    std::uint64_t written_ = 0;
};

// Works out the page numbers before a page is written: with two pictures on the first page and one
// on the second, the pages are objects 4 and 4 + 2 + 2 = 8.
std::string page_tree(const std::vector<PdfPage>& pages) {
    std::string kids;
    std::size_t object = kFirstPageObject;
    for (const auto& page : pages) {
        if (!kids.empty()) kids += ' ';
        kids.append(std::to_string(object)).append(" 0 R");
        object += page.placements.size() + 2;
    }
    return "2 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>\nendobj\n";
}

// For object 4 with two pictures this names /Im0 as object 6 and /Im1 as object 7, with the
// contents in object 5. The MediaBox repeats the page size of pdf_layout.hpp as literals, so the
// two have to change together.
std::string page_object(std::size_t object, const PdfPage& page) {
    std::string pictures;
    for (std::size_t k = 0; k < page.placements.size(); ++k) {
        if (k > 0) pictures += ' ';
        pictures.append("/Im")
            .append(std::to_string(k))
            .append(" ")
            .append(std::to_string(object + 2 + k))
            .append(" 0 R");
    }
    return std::to_string(object) +
           " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> "
           "/XObject << " +
           pictures + " >> >> /Contents " + std::to_string(object + 1) + " 0 R >>\nendobj\n";
}

std::string content_stream(std::size_t object, const PdfPage& page) {
    std::string content;
    for (std::size_t k = 0; k < page.placements.size(); ++k) {
        const auto& p = page.placements[k];
        // An image fills the unit square, so the matrix scales it to the drawn size and moves its
        // lower left corner into place. q and Q bracket each picture; otherwise the matrices would
        // multiply up from one to the next.
        content.append("q ").append(pdf_number(p.draw_width)).append(" 0 0 ").append(pdf_number(p.draw_height));
        content.append(" ").append(pdf_number(p.left)).append(" ").append(pdf_number(p.bottom));
        content.append(" cm /Im").append(std::to_string(k)).append(" Do Q\n");
    }
    // The label goes in unescaped, which suits the digits, spaces and slash finish_pdf_pages puts
    // there; a parenthesis or backslash would need escaping.
    content.append("BT /F1 9 Tf 285 20 Td (").append(page.page_label).append(") Tj ET\n");
    return std::to_string(object) + " 0 obj\n<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream\nendobj\n";
}

// Stops right after the stream keyword: write_document adds the JPEG bytes and the closing lines.
// DCTDecode takes a JPEG file as it is, and the dictionary declares three channels of 8 bits,
// which the picture has to match.
std::string picture_head(std::size_t object, const PdfPlacement& placement) {
    return std::to_string(object) + " 0 obj\n<< /Type /XObject /Subtype /Image /Width " +
           std::to_string(placement.pixel_width) + " /Height " + std::to_string(placement.pixel_height) +
           " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
           std::to_string(placement.jpeg.size) + " >>\nstream\n";
}

std::string cross_reference(const std::vector<std::uint64_t>& offsets) {
    std::string table = "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    char entry[32];
    for (const std::uint64_t offset : offsets) {
        // Readers find an entry by multiplying, so each one must be exactly 20 bytes, including
        // the space before the line feed. Offset 15 becomes "0000000015 00000 n ".
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
        table += entry;
    }
    return table;
}

// The whole document in file order; `offsets` gets each object's offset in number order.
Result<void, ExportError> write_document(PdfFileWriter& out, const PdfLayout& layout,
                                         std::vector<std::uint64_t>& offsets) {
    const auto object = [&](std::string_view text) {
        // Taken before the append, so it points at the object's first byte. The position in
        // `offsets` stands for the number, so objects must pass through here in number order, once
        // each.
        offsets.push_back(out.offset());
        return out.append(text);
    };
    if (auto r = out.append(kHeader); !r) return r;
    if (auto r = object(kCatalog); !r) return r;
    if (auto r = object(page_tree(layout.pages)); !r) return r;
    if (auto r = object(kFont); !r) return r;
    std::size_t number = kFirstPageObject;
    for (const auto& page : layout.pages) {
        if (auto r = object(page_object(number, page)); !r) return r;
        if (auto r = object(content_stream(number + 1, page)); !r) return r;
        for (std::size_t k = 0; k < page.placements.size(); ++k) {
            const auto& placement = page.placements[k];
            if (auto r = object(picture_head(number + 2 + k, placement)); !r) return r;
            // The picture and its closing lines belong to the object begun above, so they bypass
            // `object`; another recorded offset would shift the numbers of the objects after it.
            if (auto r = out.append(layout.pictures, placement.jpeg); !r) return r;
            if (auto r = out.append("\nendstream\nendobj\n"); !r) return r;
        }
        number += page.placements.size() + 2;
    }
    // Noted before the table is written, because startxref has to point at the word xref.
    const std::uint64_t table_offset = out.offset();
    if (auto r = out.append(cross_reference(offsets)); !r) return r;
    const auto size = std::to_string(offsets.size() + 1);
    return out.append("trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" + std::to_string(table_offset) +
                      "\n%%EOF\n");
}

}  // namespace

std::string pdf_number(double value) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    // A value with too many digits for the 64 characters is written as 0.00.
    if (written.ec != std::errc{}) return "0.00";
    return std::string(text, written.ptr);
}

Result<std::uint64_t, ExportError> write_pdf_file(const PdfLayout& layout, const std::filesystem::path& output_path) {
    auto file = OutputFile::create(output_path);
    if (!file) return unexpected(std::move(file).error());
    PdfFileWriter out(file->fd());
    std::vector<std::uint64_t> offsets;
    auto written = write_document(out, layout, offsets);
    // Each step runs only if the one before succeeded, so the first error is kept and a failed
    // document is never committed. The flush must come before the commit, as the trailer is still
    // in the buffer.
    if (written) written = out.flush();
    if (written) written = file->commit();
    if (!written) return unexpected(std::move(written).error());
    return out.offset();
}

}  // namespace zv::exporter
