#include "storage/change_records.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "storage/storage_name.hpp"
#include "storage/vault_files.hpp"
#include "storage/vault_layout.hpp"
#include "storage/vault_paths.hpp"
#include "util/atomic_file.hpp"
#include "util/file_descriptor.hpp"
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
// The line of a noted picture: this, "/", the guide file, "/", the picture.
constexpr std::string_view kNotedLine = "noted";
// The line of a picture noted for no guide: this, "/", the picture.
constexpr std::string_view kStoredLine = "stored";

// One line per file: its folder, "/", its name.
std::string record_text(const ChangedFiles& files) {
    std::string text;
    const auto add = [&](std::string_view folder, const std::string& name) {
        text.append(folder).append("/").append(name).append("\n");
    };
    for (const auto& name : files.guide_files) add(layout::kGuidesDir, name);
    for (const auto& name : files.capture_files) add(layout::kCapturesDir, name);
    for (const auto& [staged, target] : files.replacements) add(kReplacementLine, staged + "/" + target);
    for (const auto& [guide_file, picture] : files.noted) {
        if (guide_file.empty()) {
            add(kStoredLine, picture);
        } else {
            add(kNotedLine, guide_file + "/" + picture);
        }
    }
    return text;
}

// A name in a data folder, as the vault makes them: anything else in a record is ignored.
bool is_data_file_name(std::string_view name, std::string_view suffix) {
    return name.size() > suffix.size() && name.ends_with(suffix) && sanitize_storage_name(name) == name;
}

bool is_capture_file_name(std::string_view name) { return is_data_file_name(name, layout::kCaptureFileSuffix); }

bool is_guide_file_name(std::string_view name) { return is_data_file_name(name, layout::kJsonFileSuffix); }

// The two names of "<first>/<second>", when each is a name of its kind.
std::optional<std::pair<std::string, std::string>> parse_pair(std::string_view names,
                                                              bool (*is_first)(std::string_view)) {
    const auto slash = names.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto first = names.substr(0, slash);
    const auto second = names.substr(slash + 1);
    if (!is_first(first) || !is_capture_file_name(second)) return std::nullopt;
    return std::pair{std::string(first), std::string(second)};
}

ChangedFiles parse_record(std::string_view text) {
    ChangedFiles files;
    // A line without its end is one that a process died while adding.
    for (auto end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const auto slash = line.find('/');
        if (slash == std::string_view::npos) continue;
        const auto folder = line.substr(0, slash);
        const auto name = line.substr(slash + 1);
        if (folder == layout::kGuidesDir && is_guide_file_name(name)) {
            files.guide_files.emplace_back(name);
        } else if (folder == layout::kCapturesDir && is_capture_file_name(name)) {
            files.capture_files.emplace_back(name);
        } else if (folder == kReplacementLine) {
            if (auto pair = parse_pair(name, is_capture_file_name)) {
                files.replacements.push_back({std::move(pair->first), std::move(pair->second)});
            }
        } else if (folder == kNotedLine) {
            if (auto pair = parse_pair(name, is_guide_file_name)) {
                files.noted.push_back({std::move(pair->first), std::move(pair->second)});
            }
        } else if (folder == kStoredLine && is_capture_file_name(name)) {
            files.noted.push_back({{}, std::string(name)});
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

// A new record holding `text`, locked before it has its name, so that no opening of the vault takes
// it for abandoned; `file` stays open on it for adding lines.
struct NewRecord {
    std::filesystem::path path;
    util::FileLock lock;
    util::FileDescriptor file;
};

Result<NewRecord, VaultError> create_record(const std::filesystem::path& root, std::string_view text) {
    const auto path = new_record_path(root);
    auto file = util::AtomicFile::create(path, util::FileAccess::OwnerOnly);
    if (!file) return unexpected(VaultError::io(file.error(), path));
    util::FileDescriptor writer(::fcntl(file->fd(), F_DUPFD_CLOEXEC, 0));
    if (writer.get() < 0) return unexpected(VaultError::io(util::last_system_error(), path));
    auto lock = util::FileLock::acquire(util::FileDescriptor(::fcntl(file->fd(), F_DUPFD_CLOEXEC, 0)));
    if (!lock) return unexpected(VaultError::io(lock.error(), path));
    if (auto written = util::write_all(file->fd(), util::text_bytes(text)); !written) {
        return unexpected(VaultError::io(written.error(), path));
    }
    // Only the processes of this system need to see it: a process dies, the system goes on.
    if (auto named = file->commit(util::Flush::ToFileCache); !named)
        return unexpected(VaultError::io(named.error(), path));
    return NewRecord{path, std::move(*lock), std::move(writer)};
}

// Calls `visit` with the path of each record in `root`; false when `root` could not be listed whole.
template <typename Visit>
bool for_each_record(const std::filesystem::path& root, Visit&& visit) {
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (std::filesystem::directory_iterator entries(root, error); !error && entries != end; entries.increment(error)) {
        if (is_record_name(entries->path().filename().string())) visit(entries->path());
    }
    return !error;
}

// What the record at `path` holds as it stands: none when it was just removed, an error when it
// cannot be read.
Result<std::optional<ChangedFiles>, std::error_code> read_record(const std::filesystem::path& path) {
    const auto text = util::read_file(path);
    if (!text && text.error() == std::errc::no_such_file_or_directory) return std::optional<ChangedFiles>();
    if (!text) return unexpected(text.error());
    return std::optional(parse_record({reinterpret_cast<const char*>(text->data()), text->size()}));
}

// The pictures the record at `path` notes; none when it cannot be read.
std::vector<NotedPicture> noted_in(const std::filesystem::path& path) {
    auto files = read_record(path);
    return files && *files ? std::move((*files)->noted) : std::vector<NotedPicture>{};
}

}  // namespace

Result<ChangeRecord, VaultError> ChangeRecord::begin(const OpenVault& vault, std::string_view guide_id,
                                                     std::vector<std::string> capture_files,
                                                     std::vector<PictureReplacement> replacements) {
    const auto text = record_text({.guide_files = {guide_file_path(vault, guide_id).filename().string()},
                                   .capture_files = std::move(capture_files),
                                   .replacements = std::move(replacements),
                                   .noted = {}});
    auto record = create_record(vault.root(), text);
    if (!record) return unexpected(record.error());
    return ChangeRecord(std::move(record->path), std::move(record->lock));
}

ChangeRecord::ChangeRecord(ChangeRecord&& other) noexcept
    : path_(std::exchange(other.path_, {})), lock_(std::move(other.lock_)) {}

ChangeRecord::~ChangeRecord() {
    // Removed while still locked, so that no opening of the vault finds it unlocked.
    if (!path_.empty()) ::unlink(path_.c_str());
}

struct PictureNotes::Record {
    NewRecord record;
    std::uint64_t size = 0;  // where the next lines go
};

PictureNotes::PictureNotes() = default;
PictureNotes::~PictureNotes() = default;

Result<void, VaultError> PictureNotes::note(const OpenVault& vault, std::string_view guide_id,
                                            const std::set<std::string>& pictures) {
    const auto guide_file = guide_file_path(vault, guide_id).filename().string();
    std::vector<NotedPicture> noted;
    for (const auto& picture : pictures) noted.push_back({guide_file, picture});
    return add(vault, std::move(noted));
}

Result<void, VaultError> PictureNotes::note_stored(const OpenVault& vault, std::string picture) {
    return add(vault, {{{}, std::move(picture)}});
}

Result<void, VaultError> PictureNotes::add(const OpenVault& vault, std::vector<NotedPicture> pictures) {
    ChangedFiles fresh;
    for (auto& noted : pictures) {
        if (!noted_.contains(noted)) fresh.noted.push_back(std::move(noted));
    }
    if (fresh.noted.empty()) return {};
    const auto text = record_text(fresh);
    if (!record_) {
        auto created = create_record(vault.root(), text);
        if (!created) return unexpected(created.error());
        record_ = std::make_unique<Record>(Record{std::move(*created)});
    } else if (auto added = util::write_all_at(record_->record.file.get(), util::text_bytes(text), record_->size);
               !added) {
        return unexpected(VaultError::io(added.error(), record_->record.path));
    }
    record_->size += text.size();
    noted_.insert(fresh.noted.begin(), fresh.noted.end());
    return {};
}

std::vector<AbandonedChange> take_abandoned_changes(const std::filesystem::path& root) {
    std::vector<AbandonedChange> abandoned;
    for_each_record(root, [&](const std::filesystem::path& path) {
        // Held by a running change or process (of this or another process on the vault), or just
        // removed.
        auto lock = util::FileLock::try_acquire_existing(path);
        if (!lock) return;
        if (auto files = read_record(path); files && *files) {
            abandoned.push_back({path, std::move(*lock), std::move(**files)});
        }
    });
    return abandoned;
}

void drop_abandoned_change(const AbandonedChange& change) { ::unlink(change.record.c_str()); }

std::set<std::string> pictures_noted_for(const std::filesystem::path& root, std::string_view guide_file) {
    std::set<std::string> pictures;
    for_each_record(root, [&](const std::filesystem::path& path) {
        for (auto& noted : noted_in(path)) {
            if (noted.guide_file == guide_file) pictures.insert(std::move(noted.capture_file));
        }
    });
    return pictures;
}

std::optional<std::set<std::string>> pictures_held_by_notes(const std::filesystem::path& root,
                                                            const SettledNotes& settled) {
    std::set<std::string> pictures;
    bool read_all = true;
    const bool listed = for_each_record(root, [&](const std::filesystem::path& path) {
        if (std::find(settled.records.begin(), settled.records.end(), path) != settled.records.end()) return;
        auto files = read_record(path);
        read_all = read_all && files.has_value();
        if (!files || !*files) return;
        for (auto& noted : (*files)->noted) {
            if (noted.guide_file.empty() || noted.guide_file != settled.guide_file) {
                pictures.insert(std::move(noted.capture_file));
            }
        }
    });
    if (!listed || !read_all) return std::nullopt;
    return pictures;
}

}  // namespace zv::storage
