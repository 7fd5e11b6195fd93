#pragma once
// Text drawing with Pango and Cairo: shaping and bidirectional layout (Arabic, Hebrew), Thai line
// breaking, grey-scale anti-aliasing, sizes in absolute pixels. Fonts come from one fontconfig file
// of the project, which maps the UI face onto installed fonts.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/text_drawing.hpp"

namespace zv::platform {

class PangoTextDrawing final : public TextDrawing {
public:
    // The face every caller of the system's drawing asks for; the fontconfig file says which
    // installed fonts draw it.
    static constexpr const char* kUiFace = "Yu Gothic UI";

    // Text in `face`, a family that fontconfig resolves among the installed fonts. A file that
    // cannot be loaded leaves a drawing that draws nothing.
    explicit PangoTextDrawing(const std::string& fontconfig_file, std::string face = kUiFace);
    ~PangoTextDrawing() override;

    std::optional<TextMask> draw_line(std::string_view text, const TextFont& font) const override;
    std::optional<TextSize> measure_line(std::string_view text, const TextFont& font) const override;
    std::optional<TextMask> draw_block(std::string_view text, const TextFont& font, std::int32_t width) const override;

    // The families of the fonts that draw `text`, in the order they are first used.
    std::vector<std::string> font_families(std::string_view text, const TextFont& font) const;

private:
    struct Fonts;
    std::unique_ptr<Fonts> fonts_;
    mutable std::mutex mutex_;  // Pango's context and font map are not for concurrent use
};

}  // namespace zv::platform
