/*
 * Gathers the compile-time identity constants, the caller's front-end files and the embedded icon
 * into one context value.
 */
#include "app/app_context.hpp"

#include "app/app_identity.hpp"
#include "app/embedded_front_end.hpp"

namespace zv::app {

platform::AppContext build_app_context(const platform::FrontEndAssets& assets) {
    platform::AppContext context;
    context.product_name = std::string(identity::kProductName);
    context.identifier = std::string(identity::kIdentifier);
    context.version = std::string(identity::kVersion);
    context.description = std::string(identity::kDescription);
    // The four sizes go by position: width, height, then the two minimums. All are unsigned, so a
    // swapped pair would still compile.
    context.windows.push_back(platform::WindowConfig{
        std::string(platform::text::kMainWindowLabel), std::string(identity::kProductName), identity::kWindowWidth,
        identity::kWindowHeight, identity::kWindowMinWidth, identity::kWindowMinHeight});
    context.content_security_policy = std::string(identity::kContentSecurityPolicy);
    context.assets = assets;
    context.permissions = identity::kBuiltinPermissions;
    // A lookup that finds no icon leaves the bytes empty instead of stopping the start.
    context.icon_png = embedded_icon().get_asset(kIconPath).value_or(std::vector<std::uint8_t>{});
    return context;
}

}  // namespace zv::app
