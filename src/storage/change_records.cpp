#include "storage/change_records.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <utility>

#include "storage/storage_name.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"
#include "storage/vault_paths.hpp"
#include "util/atomic_file.hpp"
#include "util/hex.hpp"
#include "util/positioned_io.hpp"
#include "util/read_file.hpp"
#include "util/secure_random.hpp"
#include "util/text_bytes.hpp"

namespace zv::storage {
namespace {

// Hidden in the vault root; never ends in ".tmp", as temporary files there do.
constexpr std::string_view kRecordPrefix = ".change-";
constexpr std::string_view kTempSuffix = ".tmp";
// The line of a replacement: this, "/", the staged picture, "/", the picture it replaces.
constexpr std::string_view kReplacementLine = "replace";

// One line per file: its folder, "/", its name.
std::string record_text(const ChangedFiles& files) {
    std::string text;
    const auto add = [&](std::string_view folder, const std::string& name) {
        text.append(folder).append("/").append(name).append("\n");
    };
    for (const auto& name : files.guide_files) add(layout::kGuidesDir, name);
    for (const auto& name : files.capture_files) add(layout::kCapturesDir, name);
    for (const auto& [staged, target] : files.replacements) add(kReplacementLine, staged + "/" + target);
    return text;
}

// A name in a data folder, as the vault makes them: anything else in a record is ignored.
bool is_data_file_name(std::string_view name, std::string_view suffix) {
    return name.size() > suffix.size() && name.ends_with(suffix) && sanitize_storage_name(name) == name;
}

bool is_capture_file_name(std::string_view name) { return is_data_file_name(name, layout::kCaptureFileSuffix); }

std::optional<PictureReplacement> parse_replacement(std::string_view pictures) {
    const auto slash = pictures.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    PictureReplacement replacement{std::string(pictures.substr(0, slash)), std::string(pictures.substr(slash + 1))};
    if (!is_capture_file_name(replacement.staged) || !is_capture_file_name(replacement.target)) return std::nullopt;
    return replacement;
}

ChangedFiles parse_record(std::string_view text) {
    ChangedFiles files;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const auto slash = line.find('/');
        if (slash == std::string_view::npos) continue;
        const auto folder = line.substr(0, slash);
        const auto name = line.substr(slash + 1);
        if (folder == layout::kGuidesDir && is_data_file_name(name, layout::kJsonFileSuffix)) {
            files.guide_files.emplace_back(name);
        } else if (folder == layout::kCapturesDir && is_capture_file_name(name)) {
            files.capture_files.emplace_back(name);
        } else if (folder == kReplacementLine) {
            if (auto replacement = parse_replacement(name)) files.replacements.push_back(std::move(*replacement));
        }
    }
    return files;
}

std::filesystem::path new_record_path(const std::filesystem::path& root) {
    std::array<std::uint8_t, 8> bytes{};
    if (!util::fill_random(bytes)) bytes.fill(0);  // the name is checked to be free when it is taken
    std::string name(kRecordPrefix);
    util::append_hex(name, bytes);
    return root / name;
}

bool is_record_name(std::string_view name) { return name.starts_with(kRecordPrefix) && !name.ends_with(kTempSuffix); }

}  // namespace

Result<ChangeRecord, VaultError> ChangeRecord::begin(const OpenVault& vault, std::string_view guide_id,
                                                     std::vector<std::string> capture_files,
                                                     std::vector<PictureReplacement> replacements) {
    const auto text = record_text(
        {{guide_file_path(vault, guide_id).filename().string()}, std::move(capture_files), std::move(replacements)});

    // Locked before it has its name, so that no opening of the vault takes it for abandoned.
    const auto path = new_record_path(vault.root());
    auto file = util::AtomicFile::create(path, util::FileAccess::OwnerOnly);
    if (!file) return unexpected(VaultError::io(file.error(), path));
    auto lock = util::FileLock::acquire(util::FileDescriptor(::fcntl(file->fd(), F_DUPFD_CLOEXEC, 0)));
    if (!lock) return unexpected(VaultError::io(lock.error(), path));
    if (auto written = util::write_all(file->fd(), util::text_bytes(text)); !written) {
        return unexpected(VaultError::io(written.error(), path));
    }
    // Only the processes of this system need to see it: a process dies, the system goes on.
    if (auto named = file->commit(util::Flush::ToFileCache); !named)
        return unexpected(VaultError::io(named.error(), path));
    return ChangeRecord(path, std::move(*lock));
}

ChangeRecord::ChangeRecord(ChangeRecord&& other) noexcept
    : path_(std::exchange(other.path_, {})), lock_(std::move(other.lock_)) {}

ChangeRecord::~ChangeRecord() {
    // Removed while still locked, so that no opening of the vault finds it unlocked.
    if (!path_.empty()) ::unlink(path_.c_str());
}

std::vector<AbandonedChange> take_abandoned_changes(const std::filesystem::path& root) {
    std::vector<AbandonedChange> abandoned;
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator entries(root, error); !error && entries != end; entries.increment(error)) {
        const auto& path = entries->path();
        if (!is_record_name(path.filename().string())) continue;
        // Held by a running change (of this or another process on the vault), or just removed.
        auto lock = util::FileLock::try_acquire_existing(path);
        if (!lock) continue;
        const auto text = util::read_file(path);
        if (!text) continue;
        abandoned.push_back(
            {path, std::move(*lock), parse_record({reinterpret_cast<const char*>(text->data()), text->size()})});
    }
    return abandoned;
}

void drop_abandoned_change(const AbandonedChange& change) { ::unlink(change.record.c_str()); }

}  // namespace zv::storage
