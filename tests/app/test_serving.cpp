/*
 * Checks how a request path becomes a served file with its content type and page policy. Most
 * tests go through serve, which looks a path up in the embedded test table, and compare the result
 * with the files on disk that read_dist_file reads. Script hashes are followed from the file
 * contents into the table and on into the policy header. Small hand-made tables cover a missing
 * start page and a body that cannot be read.
 */
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "app/app_identity.hpp"
#include "app/test_front_end.hpp"
#include "platform/asset_serving.hpp"
#include "util/text_bytes.hpp"

namespace zv::platform {
namespace {

// Takes a path as the table writes it, with a leading slash. That slash must go, because joining a
// folder with an absolute path drops the folder. A file that cannot be opened gives an empty
// string, and an empty path makes substr throw.
std::string read_dist_file(std::string_view path) {
    std::ifstream in(test::test_dist_folder() / path.substr(1), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A path that is not served is recorded as a failure with its name, and an empty asset is
// returned, so the remaining cases of a loop still run.
ServedAsset serve(std::string_view path) {
    auto served = serve_asset(test::test_front_end(), path, app::identity::kContentSecurityPolicy);
    EXPECT_TRUE(served.has_value()) << path;
    return served.value_or(ServedAsset{});
}

// A path is decoded, loses one trailing slash and may gain ".html"; whatever still matches no file
// gets the start page. For example "/index" becomes "/index.html", while "/guides/42/" matches
// nothing and falls back to it.
TEST(Serving, RequestPathsFindTheirFile) {
    const struct {
        std::string_view request;
        std::string_view served;
    } cases[] = {
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/index.html", "/index.html"},
        {"/index", "/index.html"},                                  // with ".html"
        {"/guides/42/", "/index.html"},                             // a route of the page itself
        {"/assets/index-missing.js", "/index.html"},                // a mistyped asset
        {"/assets/", "/index.html"},                                // a folder
        {"/assets/core-t3st0003.js", "/assets/core-t3st0003.js"},
        {"/assets/core-t3st0003.js/", "/assets/core-t3st0003.js"},  // one trailing "/" dropped
        {"/assets/core%2Dt3st0003.js", "/assets/core-t3st0003.js"}, // escapes decoded
        {"assets/event-t3st0004.js", "/assets/event-t3st0004.js"},
        {"/assets/index-t3st0002.css", "/assets/index-t3st0002.css"},
        {"/%zz", "/index.html"},                                    // a broken escape stays as it is
    };
    // The served path tells a real match from the fallback, which a mere success would not.
    for (const auto& c : cases) EXPECT_EQ(serve(c.request).path, c.served) << c.request;
}

TEST(Serving, EveryFileIsServedAsBuiltWithItsContentType) {
    const std::pair<std::string_view, std::string_view> files[] = {
        {"/index.html", "text/html"},
        {"/assets/index-t3st0001.js", "text/javascript"},
        {"/assets/index-t3st0002.css", "text/css"},
        {"/assets/core-t3st0003.js", "text/javascript"},
        {"/assets/event-t3st0004.js", "text/javascript"},
    };
    // Ties the list above to the table: a file added to the test page but not listed here fails
    // instead of going unchecked.
    ASSERT_EQ(test::test_front_end().files.size(), std::size(files));
    for (const auto& [path, type] : files) {
        const auto served = serve(path);
        EXPECT_EQ(util::bytes_text(served.body), read_dist_file(path)) << path;
        EXPECT_EQ(served.content_type, type) << path;
        // Only the HTML page carries a policy; scripts and style sheets are served without one.
        EXPECT_EQ(served.content_security_policy.has_value(), path == "/index.html") << path;
    }
}

TEST(Serving, ScriptHashesAreTheDigestsOfTheScriptsInTableOrder) {
    const auto& assets = test::test_front_end();
    std::vector<std::string> expected;
    // Walks the files in table order, since the comparison below is sensitive to order, and hashes
    // the files on disk rather than the embedded bodies.
    for (const auto& file : assets.files)
        if (file.path.ends_with(".js"))
            expected.push_back(csp_hash_source(util::text_bytes(read_dist_file(file.path))));
    // Without this count, two empty lists would compare equal and the test would prove nothing.
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(assets.global_script_hashes.begin(), assets.global_script_hashes.end()),
              expected);
    // The page has no inline script, so its list adds nothing.
    EXPECT_EQ(assets.csp_script_hashes("/index.html"), expected);

    // A known digest, so that the form is checked apart from the code that made the table.
    EXPECT_EQ(csp_hash_source(util::text_bytes("alert('Hello, world.');")),
              "'sha256-qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng='");
}

TEST(Serving, PagePolicyIsTheConfiguredOneWithOneHashPerScript) {
    const auto& assets = test::test_front_end();
    // Rebuilds the header by hand: the configured policy, one new script-src directive, then each
    // hash after a single space. An extra, missing or reordered hash changes the string.
    std::string expected = std::string(app::identity::kContentSecurityPolicy) + "; script-src 'self'";
    for (const auto& hash : assets.global_script_hashes) expected += " " + std::string(hash);
    // An unknown path shows the start page, under the same policy.
    for (const auto path : {"/", "/guides/42"}) EXPECT_EQ(serve(path).content_security_policy, expected) << path;
}

TEST(Serving, WithoutStartPageNothingIsServed) {
    // The fallback needs "/index.html" in the table; with no files at all the answer is empty.
    EXPECT_FALSE(serve_asset(FrontEndAssets{}, "/", "default-src 'self'").has_value());
}

TEST(Serving, ACorruptBodyIsNoAsset) {
    const std::uint8_t garbage[] = {0x1b, 0xff, 0x00, 0x42};
    const EmbeddedAsset files[] = {{"/index.html", garbage}};
    const FrontEndAssets assets{files, {}, {}};
    // The path is in the table, so the empty result comes from the body: bytes that cannot be
    // decoded are not handed out as a file.
    EXPECT_FALSE(assets.get_asset("/index.html").has_value());
}

TEST(Serving, InlineScriptHashesCoverEveryScriptWithContent) {
    const auto hash = [](std::string_view script) { return csp_hash_source(util::text_bytes(script)); };
    // The hash covers exactly the text between the tags, in page order. Tag names match in either
    // case, with a line break before the attributes or a space before the closing bracket. A
    // script with only a src, longer names such as scripts, and a script without an end tag add
    // nothing.
    const struct {
        std::string_view page;
        std::vector<std::string> hashes;
    } cases[] = {
        {R"(<script type="module" src="/a.js"></script>)", {}},
        {"<SCRIPT>a()</SCRIPT><p>x</p><script\ntype=\"x\">b()</script >", {hash("a()"), hash("b()")}},
        {"<scripts>not()</scripts><noscript>no</noscript>", {}},
        {"<script>unterminated()", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(inline_script_hashes(c.page), c.hashes) << c.page;
}

}  // namespace
}  // namespace zv::platform
