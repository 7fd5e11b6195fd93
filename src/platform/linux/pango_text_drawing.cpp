/*
 * Lays out text with Pango and rasterises it with cairo into 8-bit coverage masks, using the fonts
 * that one fontconfig file provides. The constructor builds the configuration, font map and
 * context once into fonts_; when the file or the font map cannot be had, fonts_ stays null and the
 * queries return empty results. Otherwise a query takes the mutex and builds a fresh layout in the
 * shared context. Drawing and measuring then work from the layout's logical extents, and drawing
 * hands the layout to render_mask.
 */
#include "platform/linux/pango_text_drawing.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "util/unicode_text.hpp"

namespace zv::platform {
namespace {

// This and the deleters below let unique_ptr own the C libraries' objects, so every early return
// releases what was already made.
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct FontDescriptionFree {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
struct LayoutIterFree {
    void operator()(PangoLayoutIter* i) const { pango_layout_iter_free(i); }
};
struct FcConfigRelease {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct CairoSurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDestroy {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct FontOptionsDestroy {
    void operator()(cairo_font_options_t* o) const { cairo_font_options_destroy(o); }
};

// Null when the path is not a regular file or when loading fails. The configuration is a separate
// object, so the process-wide default is left alone.
std::unique_ptr<FcConfig, FcConfigRelease> load_font_config(const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::unique_ptr<FcConfig, FcConfigRelease> config(FcConfigCreate());
    if (!config) return nullptr;
    const auto* name = reinterpret_cast<const FcChar8*>(file.c_str());
    // Parsing collects the font folders that the file names and building scans them, so the order
    // matters.
    if (!FcConfigParseAndLoad(config.get(), name, FcTrue) || !FcConfigBuildFonts(config.get())) return nullptr;
    return config;
}

// Grey-scale coverage without hinting: glyph shapes and advances depend on the font alone, not on
// desktop settings.
void set_rendering_options(PangoContext* context) {
    std::unique_ptr<cairo_font_options_t, FontOptionsDestroy> options(cairo_font_options_create());
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options.get());
}

// Draws the layout with its origin at (x, y) on a grey-scale surface of the given size.
std::optional<TextMask> render_mask(PangoLayout* layout, std::int32_t width, std::int32_t height, double x, double y) {
    // Empty text has a logical width of 0, so it ends here without a mask.
    if (width <= 0 || height <= 0) return std::nullopt;
    std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    {
        // The inner block ends the drawing context before the surface is flushed and its pixels
        // are read.
        std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
        cairo_move_to(cr.get(), x, y);
        pango_cairo_show_layout(cr.get(), layout);
    }
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    if (!data) return std::nullopt;
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
    const auto row = static_cast<std::size_t>(width);

    TextMask mask{width, height, std::vector<std::uint8_t>(row * static_cast<std::size_t>(height))};
    // Cairo pads each row to a multiple of four bytes while the mask is packed: at width 5 the
    // stride is 8, so row 1 is copied from offset 8 to offset 5.
    for (std::size_t r = 0; r < static_cast<std::size_t>(height); ++r) {
        std::memcpy(mask.coverage.data() + r * row, data + r * stride, row);
    }
    return mask;
}

}  // namespace

// Members are destroyed in reverse order: the context goes before its font map, and the map before
// the configuration it uses.
struct PangoTextDrawing::Fonts {
    std::unique_ptr<FcConfig, FcConfigRelease> config;
    GObjectPtr<PangoFontMap> font_map;
    GObjectPtr<PangoContext> context;
    std::string face;

    // A layout of `text` in the face; text that is not valid UTF-8 is drawn with replacement
    // characters, as Pango accepts only valid text.
    GObjectPtr<PangoLayout> layout(std::string_view text, const TextFont& font) const {
        GObjectPtr<PangoLayout> layout(pango_layout_new(context.get()));
        std::unique_ptr<PangoFontDescription, FontDescriptionFree> description(pango_font_description_new());
        pango_font_description_set_family(description.get(), face.c_str());
        pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(font.weight));
        // An absolute size is in Pango units per pixel, whatever the screen resolution: 16 pixels
        // become 16 * 1024 = 16384.
        pango_font_description_set_absolute_size(description.get(), static_cast<double>(font.pixel_size) * PANGO_SCALE);
        pango_layout_set_font_description(layout.get(), description.get());
        const std::string valid = util::utf8_lossy(text);
        // Pango copies the text, so `valid` may end with this function while the layout lives on.
        pango_layout_set_text(layout.get(), valid.data(), static_cast<int>(valid.size()));
        return layout;
    }

    // A layout of one line: line feeds and other separators are characters of that line.
    GObjectPtr<PangoLayout> line_layout(std::string_view text, const TextFont& font) const {
        auto line = layout(text, font);
        pango_layout_set_single_paragraph_mode(line.get(), TRUE);
        return line;
    }
};

PangoTextDrawing::PangoTextDrawing(const std::string& fontconfig_file, std::string face) {
    auto config = load_font_config(fontconfig_file);
    if (!config) return;
    // The FreeType type is asked for by name because the cast to a fontconfig font map below holds
    // only for that back end; null means cairo was built without it.
    GObjectPtr<PangoFontMap> font_map(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
    if (!font_map) return;
    // Set before the context is created, so that no font is looked up in the default
    // configuration.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map.get()), config.get());
    GObjectPtr<PangoContext> context(pango_font_map_create_context(font_map.get()));
    set_rendering_options(context.get());
    fonts_ =
        std::make_unique<Fonts>(Fonts{std::move(config), std::move(font_map), std::move(context), std::move(face)});
}

PangoTextDrawing::~PangoTextDrawing() = default;

std::optional<TextMask> PangoTextDrawing::draw_line(std::string_view text, const TextFont& font) const {
    if (!fonts_ || font.pixel_size <= 0) return std::nullopt;
    // The context and font map are shared by these const methods, so one call at a time may use
    // them. fonts_ itself is tested without the lock since only the constructor sets it.
    const std::lock_guard lock(mutex_);
    const auto layout = fonts_->line_layout(text, font);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
    // Moves the logical rectangle's corner to the mask's origin: with logical.x = -2 the layout is
    // drawn at x = 2. Ink that reaches outside the logical rectangle is cut off.
    return render_mask(layout.get(), logical.width, logical.height, -logical.x, -logical.y);
}

std::optional<TextSize> PangoTextDrawing::measure_line(std::string_view text, const TextFont& font) const {
    if (!fonts_ || font.pixel_size <= 0) return std::nullopt;
    const std::lock_guard lock(mutex_);
    PangoRectangle logical{};
    // The temporary layout lives until the end of this statement, long enough for the call to fill
    // `logical`.
    pango_layout_get_pixel_extents(fonts_->line_layout(text, font).get(), nullptr, &logical);
    // The same limits as in render_mask, so text that would give no mask gives no size either.
    if (logical.width <= 0 || logical.height <= 0) return std::nullopt;
    return TextSize{logical.width, logical.height};
}

std::optional<TextMask> PangoTextDrawing::draw_block(std::string_view text, const TextFont& font,
                                                     std::int32_t width) const {
    if (!fonts_ || font.pixel_size <= 0 || width <= 0) return std::nullopt;
    const std::lock_guard lock(mutex_);
    const auto layout = fonts_->layout(text, font);
    // The wrap width is in Pango units: 300 pixels are 307200.
    pango_layout_set_width(layout.get(), width * PANGO_SCALE);
    // Breaks between words, and inside a word only when it does not fit on a line by itself.
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);
    // The mask has the full requested width, however short the lines are, and x stays 0 so that
    // lines set to the right, as in right-to-left text, keep their place.
    return render_mask(layout.get(), width, logical.height, 0, -logical.y);
}

// Lists the families that the layout really uses, including fallbacks for characters the face
// lacks, each once and in order of first appearance.
std::vector<std::string> PangoTextDrawing::font_families(std::string_view text, const TextFont& font) const {
    std::vector<std::string> families;
    if (!fonts_) return families;
    const std::lock_guard lock(mutex_);
    const auto layout = fonts_->layout(text, font);
    std::unique_ptr<PangoLayoutIter, LayoutIterFree> iter(pango_layout_get_iter(layout.get()));
    do {
        const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter.get());
        // The iterator gives a null run at the end of each line; `continue` in a do-while goes to
        // the condition, so the iterator still advances.
        if (!run) continue;
        std::unique_ptr<PangoFontDescription, FontDescriptionFree> described(
            pango_font_describe(run->item->analysis.font));
        const std::string family = pango_font_description_get_family(described.get());
        if (std::find(families.begin(), families.end(), family) == families.end()) families.push_back(family);
    } while (pango_layout_iter_next_run(iter.get()));
    return families;
}

const TextDrawing& system_text_drawing() {
    // Built on the first call, with concurrent first callers waiting for it. A failed font load is
    // not tried again: the object remains and gives empty results.
    static const PangoTextDrawing drawing(ZV_FONTCONFIG_FILE);
    return drawing;
}

}  // namespace zv::platform
