#include "app/app_context.hpp"

#include "app/app_identity.hpp"
#include "platform/shell_texts.hpp"

namespace zv::app {

platform::AppContext build_application_context(EmbeddedAssets assets) {
    platform::AppContext context;
    context.product_name = std::string(identity::kProductName);
    context.identifier = std::string(identity::kIdentifier);
    context.version = std::string(identity::kVersion);
    context.windows.push_back(platform::WindowConfig{std::string(platform::text::kMainWindowLabel),
                                                     std::string(identity::kProductName), identity::kWindowWidth,
                                                     identity::kWindowHeight, identity::kWindowMinWidth,
                                                     identity::kWindowMinHeight});
    context.files = std::move(assets.files);
    return context;
}

}  // namespace zv::app
