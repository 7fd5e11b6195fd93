/*
 * Runs each import through one shared path: lock the vault, check that it is there, call the
 * importer, turn its failure into user text. The commands differ only in the importer their lambda
 * calls and its arguments. The importers receive the open vault and the clock, and the guide they
 * return is the command's answer.
 */
#include "commands/import/import_commands.hpp"

#include "commands/export_command_texts.hpp"
#include "commands/library_texts.hpp"
#include "importer/image_folder_import.hpp"
#include "importer/psr_archive_import.hpp"
#include "importer/shared_package.hpp"

namespace zv::commands {

Result<model::GuideDocument, std::string> import_answer(Result<model::GuideDocument, importer::ImportError> imported) {
    if (imported) return std::move(imported).value();
    const auto& error = imported.error();
    // An unsupported format has a fixed text and drops the importer's own message; other kinds
    // keep it, so message "x" ends up as the prefix followed by "x".
    if (error.kind == importer::ImportErrorKind::UnsupportedFormat) {
        return unexpected(std::string(messages::kUnsupportedFileFormat));
    }
    return unexpected(std::string(messages::kPackageReadFailedPrefix) + error.message);
}

namespace {

// Runs `import` on the open vault, locked for the whole import, and answers with its outcome.
template <typename Import>
Result<model::GuideDocument, std::string> import_locked(AppState& state, Import&& import) {
    // `vault` lives until the function returns, so the lock also covers `import_answer`.
    auto vault = state.vault_handle->lock();
    if (!vault->has_value()) return unexpected(std::string(messages::kVaultUnavailable));
    return import_answer(import(**vault));
}

}  // namespace

Result<model::GuideDocument, std::string> import_zvale_file(AppState& state, std::string file_path,
                                                            std::optional<util::WipingBuffer> password) {
    // Capturing by reference works because `import_locked` calls the lambda before this command
    // returns.
    return import_locked(state, [&](const storage::OpenVault& vault) {
        return importer::import_shared_package(file_path, password, vault, state.platform.clock);
    });
}

Result<model::GuideDocument, std::string> import_image_folder_cmd(AppState& state, std::string folder_path,
                                                                  std::string title, std::string language) {
    return import_locked(state, [&](const storage::OpenVault& vault) {
        return importer::import_image_folder(folder_path, title, language, vault, state.platform.clock);
    });
}

Result<model::GuideDocument, std::string> import_psr_archive_cmd(AppState& state, std::string file_path,
                                                                 std::string language) {
    return import_locked(state, [&](const storage::OpenVault& vault) {
        return importer::import_psr_archive(file_path, language, vault, state.platform.clock);
    });
}

}  // namespace zv::commands
