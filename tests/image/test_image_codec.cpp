#include "image/image_codec.hpp"

#include <png.h>
#include <zlib.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "image/image_texts.hpp"
#include "support/largest_allocation.hpp"

namespace zv::image {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Pictures too large to decode are refused with their size and the limit.
constexpr std::string_view kRefused30000 = "画像が大きすぎます（30000 × 30000 画素、展開後の上限 512 MiB）";
constexpr std::string_view kRefused60000 = "画像が大きすぎます（60000 × 60000 画素、展開後の上限 512 MiB）";

RgbaImage solid(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
    RgbaImage image{width, height, {}};
    for (std::uint32_t i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), rgba.begin(), rgba.end());
    return image;
}

// Every byte different from its neighbours, alpha included, so a channel mix-up shows.
RgbaImage gradient(std::uint32_t width, std::uint32_t height) {
    RgbaImage image{width, height, {}};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            image.pixels.insert(image.pixels.end(),
                                {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11),
                                 static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x)});
        }
    }
    return image;
}

void put_be32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A valid PNG whose header claims another size (with a correct checksum, so only the size is wrong).
Bytes png_declaring(std::uint32_t width, std::uint32_t height) {
    Bytes png = encode_png(solid(1, 1, {1, 2, 3, 255})).value();
    put_be32(png, 16, width);  // IHDR data follows the 8-byte signature and the chunk's length and type
    put_be32(png, 20, height);
    put_be32(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

// A valid JPEG whose frame header claims another size.
Bytes jpeg_declaring(std::uint16_t width, std::uint16_t height) {
    Bytes jpeg = encode_jpeg(solid(16, 16, {9, 9, 9, 255})).value();
    const std::array<std::uint8_t, 2> sof0 = {0xFF, 0xC0};
    const auto at = std::search(jpeg.begin(), jpeg.end(), sof0.begin(), sof0.end()) - jpeg.begin() + 5;
    jpeg[at] = static_cast<std::uint8_t>(height >> 8);
    jpeg[at + 1] = static_cast<std::uint8_t>(height);
    jpeg[at + 2] = static_cast<std::uint8_t>(width >> 8);
    jpeg[at + 3] = static_cast<std::uint8_t>(width);
    return jpeg;
}

TEST(ImageCodec, PngRoundTripKeepsEveryByteAndIsDeterministic) {
    // Small pictures are one DEFLATE stream; large ones are joined from bands compressed apart,
    // down to bands of a single row.
    for (auto [width, height] : {std::pair{37u, 19u}, {1u, 1u}, {700u, 500u}, {70000u, 3u}}) {
        const RgbaImage image = gradient(width, height);
        const auto first = encode_png(image);
        ASSERT_TRUE(first) << first.error();
        EXPECT_EQ(encode_png(image).value(), *first);
        const auto decoded = decode_image(*first);
        ASSERT_TRUE(decoded) << width << "x" << height << ": " << decoded.error();
        EXPECT_EQ(decoded->width, width);
        EXPECT_EQ(decoded->height, height);
        EXPECT_EQ(decoded->pixels, image.pixels) << width << "x" << height;
    }
}

void put_chunk(Bytes& png, const char (&type)[5], const Bytes& data) {
    const std::size_t at = png.size();
    png.resize(at + 4);
    put_be32(png, at, static_cast<std::uint32_t>(data.size()));
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + at + 4, static_cast<uInt>(4 + data.size())));
    png.resize(png.size() + 4);
    put_be32(png, png.size() - 4, crc);
}

using Chunks = std::vector<std::pair<std::string, Bytes>>;

void put_chunks(Bytes& png, const Chunks& chunks) {
    for (const auto& [type, data] : chunks) {
        char name[5] = {};
        std::copy_n(type.begin(), 4, name);
        put_chunk(png, name, data);
    }
}

// A PNG of the size of `image` made of rows already filtered: the header, the `extra` chunks, the
// compressed rows split over IDAT chunks of `idat_size` bytes, the end.
Bytes assemble_png(const RgbaImage& image, std::uint8_t depth, std::uint8_t colour_type, const Bytes& filtered,
                   const Chunks& extra, std::size_t idat_size) {
    uLongf size = compressBound(static_cast<uLong>(filtered.size()));
    Bytes stream(size);
    EXPECT_EQ(compress2(stream.data(), &size, filtered.data(), static_cast<uLong>(filtered.size()), 6), Z_OK);
    stream.resize(size);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header(13);
    put_be32(header, 0, image.width);
    put_be32(header, 4, image.height);
    header[8] = depth;
    header[9] = colour_type;
    put_chunk(png, "IHDR", header);
    put_chunks(png, extra);
    for (std::size_t at = 0; at < stream.size(); at += idat_size) {
        put_chunk(png, "IDAT",
                  Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                        stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + idat_size))));
    }
    put_chunk(png, "IEND", {});
    return png;
}

// A PNG as other programs write it: row y uses filter y mod 5, so that every filter is undone,
// with `extra` chunks before the data and the data split over IDAT chunks of `idat_size` bytes.
Bytes png_with_every_filter(const RgbaImage& image, bool alpha, const Chunks& extra = {},
                            std::size_t idat_size = 1000) {
    const unsigned channels = alpha ? 4 : 3;
    const std::size_t row = std::size_t{image.width} * channels;
    Bytes raw(row * image.height), filtered;
    for (std::size_t p = 0, r = 0; p < image.pixels.size(); p += 4, r += channels) {
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(p), channels,
                    raw.begin() + static_cast<std::ptrdiff_t>(r));
    }
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint8_t filter = y % 5;
        filtered.push_back(filter);
        for (std::size_t i = 0; i < row; ++i) {
            const int a = i >= channels ? raw[y * row + i - channels] : 0;
            const int b = y > 0 ? raw[(y - 1) * row + i] : 0;
            const int c = i >= channels && y > 0 ? raw[(y - 1) * row + i - channels] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            const int predicted[] = {0, a, b, (a + b) / 2, paeth};
            filtered.push_back(static_cast<std::uint8_t>(raw[y * row + i] - predicted[filter]));
        }
    }
    return assemble_png(image, 8, alpha ? 6 : 2, filtered, extra, idat_size);
}

// libpng's own reading of a PNG to RGBA8, or its message.
Result<Bytes, std::string> libpng_pixels(const Bytes& bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0)
        return unexpected(std::string(png.message));
    png.format = PNG_FORMAT_RGBA;
    Bytes pixels(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
        std::string message = png.message;
        png_image_free(&png);
        return unexpected(std::move(message));
    }
    return pixels;
}

TEST(ImageCodec, PngsOfOtherWritersDecodeAsLibpngReadsThem) {
    const RgbaImage image = gradient(53, 31);
    RgbaImage opaque = image;
    for (std::size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 0xFF;
    const Bytes rgba = png_with_every_filter(image, true);
    const std::size_t data_at = 8 + 25 + 8;  // after the signature, the header and the first IDAT's length and type
    Bytes bad_crc = rgba;
    bad_crc[data_at + 10] ^= 1;
    Bytes bad_data = png_with_every_filter(image, true, {}, 1 << 20);
    bad_data[data_at + 40] ^= 0x55;  // inside the compressed rows, with the chunk's CRC made right again
    put_be32(bad_data, bad_data.size() - 16,
             static_cast<std::uint32_t>(
                 crc32(0, bad_data.data() + data_at - 4, static_cast<uInt>(bad_data.size() - 16 - data_at + 4))));
    Bytes data_after_end(rgba.begin(), rgba.end() - 12);  // without IEND
    put_chunk(data_after_end, "IDAT", Bytes{1, 2, 3});
    put_chunk(data_after_end, "IEND", {});
    Bytes rows_missing = rgba;  // declares one row more than the stream holds
    put_be32(rows_missing, 20, image.height + 1);
    put_be32(rows_missing, 29, static_cast<std::uint32_t>(crc32(0, rows_missing.data() + 12, 17)));
    const struct {
        const char* name;
        Bytes png;
        const Bytes* expected;  // none: as libpng reads it
    } cases[] = {
        {"rgba, every filter, many chunks", rgba, &image.pixels},
        {"rgb, every filter", png_with_every_filter(image, false), &opaque.pixels},
        {"text and resolution chunks",
         png_with_every_filter(image, true, {{"tEXt", Bytes{'a', 0, 'b'}}, {"pHYs", Bytes(9, 1)}}), &image.pixels},
        {"gamma applied", png_with_every_filter(image, true, {{"gAMA", Bytes{0, 1, 0x86, 0xA0}}}), nullptr},
        {"transparent colour", png_with_every_filter(image, false, {{"tRNS", Bytes{0, 0, 0, 0, 0, 0}}}), nullptr},
        {"damaged checksum", bad_crc, nullptr},
        {"damaged data", bad_data, nullptr},
        {"an IDAT after the end of the stream", data_after_end, nullptr},
        {"rows missing at the end", rows_missing, nullptr},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_image(c.png);
        const auto reference = libpng_pixels(c.png);
        if (c.expected) {
            ASSERT_TRUE(decoded) << c.name << ": " << decoded.error();
            EXPECT_EQ(decoded->pixels, *c.expected) << c.name;
        }
        ASSERT_EQ(bool(decoded), bool(reference)) << c.name;
        if (decoded) {
            EXPECT_EQ(decoded->pixels, *reference) << c.name;
        } else {
            EXPECT_EQ(decoded.error(), reference.error()) << c.name;
        }
    }
}

// A PNG of 16-bit samples, rows unfiltered: each 8-bit sample v of `image` becomes v * 257, the
// same brightness at twice the depth. Grey takes the red channel and drops alpha.
Bytes png_16bit(const RgbaImage& image, bool grey, const Chunks& extra = {}) {
    Bytes rows;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        rows.push_back(0);
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const auto* pixel = &image.pixels[(std::size_t{y} * image.width + x) * 4];
            for (unsigned c = 0; c < (grey ? 1u : 4u); ++c) rows.insert(rows.end(), 2, pixel[c]);  // v * 257
        }
    }
    return assemble_png(image, 16, grey ? 0 : 6, rows, extra, rows.size());
}

TEST(ImageCodec, SixteenBitPicturesWithoutColourChunksReadAsTheirEightBitSelves) {
    const RgbaImage image = gradient(29, 13);
    RgbaImage grey = image;
    for (std::size_t i = 0; i < grey.pixels.size(); i += 4) {
        std::fill_n(grey.pixels.begin() + static_cast<std::ptrdiff_t>(i) + 1, 2, grey.pixels[i]);
        grey.pixels[i + 3] = 0xFF;
    }
    for (const auto& [name, png, expected] : {std::tuple{"rgba", png_16bit(image, false), image.pixels},
                                              std::tuple{"grey", png_16bit(image, true), grey.pixels}}) {
        const auto decoded = decode_image(png);
        ASSERT_TRUE(decoded) << name << ": " << decoded.error();
        EXPECT_EQ(decoded->pixels, expected) << name;
    }
    // A gAMA chunk says what the samples mean: here linear light, which libpng brightens.
    const Bytes linear = png_16bit(image, true, {{"gAMA", Bytes{0, 1, 0x86, 0xA0}}});
    const auto decoded = decode_image(linear);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->pixels, libpng_pixels(linear).value());
    EXPECT_NE(decoded->pixels, grey.pixels);
}

// A PNG of `chunks` after the signature and a 1 x 1 RGBA header: a tEXt chunk that declares 800 MB
// and holds nine bytes is a 50-byte file.
Bytes png_of_chunks(const Chunks& chunks, std::uint32_t overlong_text) {
    Bytes png = encode_png(solid(1, 1, {1, 2, 3, 255})).value();
    png.resize(8 + 25);  // the signature and the header
    put_chunks(png, chunks);
    const std::size_t at = png.size();
    png.resize(at + 4);
    put_be32(png, at, overlong_text);
    png.insert(png.end(), {'t', 'E', 'X', 't', 'k', 0, 'x', 'x', 'x', 'x', 'x', 'x', 'x'});
    return png;
}

TEST(ImageCodec, AChunkRunningPastTheFileCostsWhatTheFileHolds) {
    const Bytes hostile = png_of_chunks({}, 0x32000003);
    ASSERT_EQ(hostile.size(), 50u);
    const Bytes after_text = png_of_chunks({{"tEXt", Bytes{'a', 0, 'b'}}}, 0x7FFFFFFF);
    Bytes after_pixels = encode_png(gradient(40, 30)).value();  // the pixels are whole before the chunk
    after_pixels.resize(after_pixels.size() - 12);                 // no IEND
    const Bytes tail = png_of_chunks({}, 0x32000003);
    after_pixels.insert(after_pixels.end(), tail.begin() + 33, tail.end());

    const test::LargestAllocation largest;
    for (const Bytes* refused : {&hostile, &after_text}) {
        EXPECT_EQ(decode_image(*refused).error(), texts::kPngDataMissing);
        EXPECT_EQ(read_image_size(*refused).error(), texts::kPngDataMissing);
    }
    // An empty stream cannot fill the 256 MB of pixels its header declares, nor can 200 KB (which
    // inflate to at most 1,032 times as much): refused before the pixels are allocated.
    Bytes short_rows = png_declaring(8000, 8000);
    short_rows.resize(short_rows.size() - 12);  // no IEND, but a second IDAT
    put_chunks(short_rows, {{"IDAT", Bytes(200'000, 0)}, {"IEND", Bytes{}}});
    for (const auto& declaring : {png_declaring(8000, 8000), short_rows}) {
        EXPECT_EQ(decode_image(declaring).error(), texts::kPngDataMissing);
    }
    const auto decoded = decode_image(after_pixels);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->pixels, gradient(40, 30).pixels);
    if constexpr (test::kCountsAllocations) {
        EXPECT_LT(largest.bytes(), 1u << 20);
    }
}

TEST(ImageCodec, DecodingIntoAnotherPicturesPixelsGivesTheSameResult) {
    const RgbaImage small = gradient(37, 19), large = gradient(700, 500);
    for (const auto* buffer : {&small, &large}) {
        for (const auto* picture : {&small, &large}) {
            const auto decoded = decode_image(encode_png(*picture).value(), buffer->pixels);
            ASSERT_TRUE(decoded) << decoded.error();
            EXPECT_EQ(decoded->pixels, picture->pixels);
        }
    }
}

TEST(ImageCodec, JpegIsRecognisedByContentAndDropsAlphaWithoutCompositing) {
    const auto jpeg = encode_jpeg(solid(24, 8, {200, 40, 90, 0}));
    ASSERT_TRUE(jpeg) << jpeg.error();
    const auto decoded = decode_image(*jpeg);
    ASSERT_TRUE(decoded) << decoded.error();
    ASSERT_EQ(decoded->width, 24u);
    ASSERT_EQ(decoded->height, 8u);
    for (std::size_t i = 0; i < decoded->pixels.size(); i += 4) {
        EXPECT_NEAR(decoded->pixels[i], 200, 3);
        EXPECT_NEAR(decoded->pixels[i + 1], 40, 3);
        EXPECT_NEAR(decoded->pixels[i + 2], 90, 3);
        EXPECT_EQ(decoded->pixels[i + 3], 255);
    }
}

TEST(ImageCodec, BadInputsAreErrorsNotCrashes) {
    const Bytes png = encode_png(gradient(40, 40)).value();
    const Bytes jpeg = encode_jpeg(gradient(40, 40)).value();
    const struct {
        const char* name;
        Bytes bytes;
        std::string_view message;  // empty: any decoder message
    } cases[] = {
        {"empty", {}, texts::kUnknownImageFormat},
        {"garbage", Bytes(64, 0x42), texts::kUnknownImageFormat},
        {"png signature only", Bytes(png.begin(), png.begin() + 8), {}},
        {"truncated png", Bytes(png.begin(), png.begin() + png.size() / 2), {}},
        {"truncated jpeg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), texts::kTruncatedJpeg},
        // The data ends at the end marker long before the declared picture would be full.
        {"jpeg declaring 4000 x 3000 over the data of 16 x 16", jpeg_declaring(4000, 3000), texts::kTruncatedJpeg},
        {"png declaring 30000 x 30000", png_declaring(30000, 30000), kRefused30000},
        {"png declaring 2^31 - 1 square", png_declaring(0x7FFFFFFF, 0x7FFFFFFF), {}},
        {"jpeg declaring 60000 x 60000", jpeg_declaring(60000, 60000), kRefused60000},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_image(c.bytes);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_FALSE(decoded.error().empty()) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(decoded.error(), c.message) << c.name;
        }
    }
}

TEST(ImageCodec, SizesAreReadFromTheHeaderAlone) {
    // The data of these pictures holds a few pixels: only their headers make the sizes.
    const std::pair<Bytes, std::pair<std::uint32_t, std::uint32_t>> readable[] = {
        {png_declaring(8000, 6000), {8000, 6000}},
        {jpeg_declaring(9000, 7000), {9000, 7000}},
    };
    for (const auto& [bytes, expected] : readable) {
        const auto size = read_image_size(bytes);
        ASSERT_TRUE(size) << size.error();
        EXPECT_EQ(std::make_pair(size->width, size->height), expected);
    }
    const Bytes jpeg = encode_jpeg(gradient(40, 40)).value();
    const std::pair<Bytes, std::string_view> refused[] = {
        {png_declaring(30000, 30000), kRefused30000},
        {jpeg_declaring(60000, 60000), kRefused60000},
        {Bytes(64, 0x42), texts::kUnknownImageFormat},
        {Bytes(jpeg.begin(), jpeg.begin() + 20), {}},  // ends inside the header
    };
    for (const auto& [bytes, message] : refused) {
        const auto size = read_image_size(bytes);
        ASSERT_FALSE(size) << bytes.size();
        EXPECT_FALSE(size.error().empty());
        if (!message.empty()) {
            EXPECT_EQ(size.error(), message);
        }
    }
}

TEST(ImageCodec, EncodersRefuseBuffersShorterThanTheSize) {
    RgbaImage short_buffer = solid(4, 4, {0, 0, 0, 255});
    short_buffer.pixels.pop_back();
    EXPECT_EQ(encode_png(short_buffer).error(), texts::kPixelBufferTooShort);
    EXPECT_EQ(encode_jpeg(short_buffer).error(), texts::kPixelBufferTooShort);
    EXPECT_EQ(encode_png(RgbaImage{}).error(), texts::kInvalidPngSize);
}

std::vector<std::uint8_t> red_row(const RgbaImage& image) {
    std::vector<std::uint8_t> reds;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) reds.push_back(image.pixels[i]);
    return reds;
}

TEST(ImageResize, TriangleFilterInterpolatesAndAveragesOverScaledSupport) {
    RgbaImage two{2, 1, {0, 0, 0, 255, 255, 0, 0, 255}};
    // Enlarging: destination centres at 0.25, 0.75, 1.25, 1.75 between source centres 0.5 and 1.5.
    EXPECT_EQ(red_row(resize_triangle(two, 4, 1)), (std::vector<std::uint8_t>{0, 64, 191, 255}));
    // Shrinking to one pixel: the support covers both source pixels equally.
    EXPECT_EQ(red_row(resize_triangle(two, 1, 1)), (std::vector<std::uint8_t>{128}));
    // Shrinking by 2: weights 0.75, 0.75, 0.25 over three source pixels.
    RgbaImage four{4, 1, {0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}};
    EXPECT_EQ(red_row(resize_triangle(four, 2, 1)), (std::vector<std::uint8_t>{36, 219}));

    const RgbaImage flat = solid(13, 7, {10, 20, 30, 40});
    for (auto [w, h] : {std::pair{13u, 7u}, {5u, 3u}, {40u, 21u}, {1u, 1u}}) {
        EXPECT_EQ(resize_triangle(flat, w, h).pixels, solid(w, h, {10, 20, 30, 40}).pixels) << w << "x" << h;
    }
    const RgbaImage g = gradient(9, 5);
    EXPECT_EQ(resize_triangle(g, 9, 5).pixels, g.pixels);
    EXPECT_TRUE(resize_triangle(g, 0, 5).pixels.empty());
}

// The column pass keeps only a few filtered rows at a time; a one-pixel-wide column must still come out
// exactly as the same values laid out as a row, whether the target is smaller or larger.
TEST(ImageResize, ColumnsResampleLikeRows) {
    auto ramp = [](std::uint32_t n, bool as_column) {
        RgbaImage image{as_column ? 1 : n, as_column ? n : 1, {}};
        for (std::uint32_t i = 0; i < n; ++i) {
            const auto v = static_cast<std::uint8_t>((i * 37 + i * i) % 256);
            image.pixels.insert(image.pixels.end(), {v, static_cast<std::uint8_t>(255 - v), 7, 255});
        }
        return image;
    };
    for (auto [from, to] : {std::pair{4u, 2u}, {2u, 4u}, {100u, 7u}, {100u, 230u}, {1080u, 450u}}) {
        EXPECT_EQ(resize_triangle(ramp(from, true), 1, to).pixels, resize_triangle(ramp(from, false), to, 1).pixels)
            << from << " -> " << to;
    }
}

// An enlargement in fixed point lands within one of the filter's own values, at any ratio up to
// the same size, and where it is written over a larger picture it leaves the rest alone.
TEST(ImageResize, EnlargementsStayWithinOneOfTheFilter) {
    RgbaImage noise{37, 23, std::vector<std::uint8_t>(37 * 23 * 4)};
    std::uint32_t state = 12345;
    for (auto& byte : noise.pixels) byte = static_cast<std::uint8_t>((state = state * 1103515245 + 12345) >> 16);
    for (auto [w, h] : {std::pair{37u, 23u}, {59u, 36u}, {38u, 23u}, {37u, 100u}, {300u, 24u}, {74u, 46u}}) {
        const RgbaImage filtered = resize_triangle(noise, w, h);
        RgbaImage target = solid(w + 3, h + 2, {1, 2, 3, 4});
        enlarge_bilinear(noise, target, 2, 1, w, h);
        int farthest = 0;
        for (std::uint32_t y = 0; y < target.height; ++y) {
            for (std::uint32_t x = 0; x < target.width; ++x) {
                const std::uint8_t* got = target.pixels.data() + (std::size_t{y} * target.width + x) * 4;
                const bool inside = x >= 2 && x < w + 2 && y >= 1 && y < h + 1;
                for (int c = 0; c < 4; ++c) {
                    const int want = inside ? filtered.pixels[((std::size_t{y} - 1) * w + x - 2) * 4 + c] : c + 1;
                    farthest = std::max(farthest, std::abs(got[c] - want));
                }
            }
        }
        EXPECT_LE(farthest, 1) << w << "x" << h;
    }
    RgbaImage same = solid(37, 23, {});
    enlarge_bilinear(noise, same, 0, 0, 37, 23);
    EXPECT_EQ(same.pixels, noise.pixels);  // at the same size every pixel comes back as it was
}

}  // namespace
}  // namespace zv::image
