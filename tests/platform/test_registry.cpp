/*
 * Checks a registry kept in JSON files, one per hive, with keys and value names that match in any
 * letter case. Values are stored as readable JSON but go in and out as the raw bytes of the
 * Windows registry, so the tests compare bytes on one side and the exact file text on the other. A
 * key from open_key() can only be read; one from create_key() can also be written. Setting the
 * default value of a URL scheme's open command in the user hive also writes a desktop handler and
 * makes it the scheme's default application.
 */
#include "platform/linux/registry.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/fake_environment.hpp"
#include "support/temp_folder.hpp"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

// A missing file reads as empty text, so a comparison with the expected contents fails instead of
// stopping the test.
std::string read_text(const fs::path& path) {
    std::ostringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

// Keeps the low eight bits of each number, so wider values have to be spelled out byte by byte,
// lowest first.
std::vector<std::byte> bytes_of(std::initializer_list<unsigned> values) {
    std::vector<std::byte> out;
    for (unsigned v : values) out.push_back(static_cast<std::byte>(v));
    return out;
}

class FileRegistryTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // Only the paths are set here. The folders stay missing until a test or the registry makes
        // them, which lets the tests cover a first write.
        files_ = {dir_ / "etc/hklm.json",
                  dir_ / "config/zentrovale/hkcu.json",
                  {dir_ / "data/applications", dir_ / "config/mimeapps.list"}};
    }

    // The tests call this before they make their FileRegistry, so none of them relies on a
    // registry noticing a later change to the file.
    void write_machine_hive(const std::string& text) {
        fs::create_directories(files_.machine_hive.parent_path());
        std::ofstream(files_.machine_hive) << text;
    }

    // The raw value as stored, or the error code of the query.
    Result<std::vector<std::byte>, RegistryErrorCode> query(const RegistryKey& key, std::string_view name,
                                                            RegistryType expected_type, std::size_t buffer_size = 64) {
        // The type is compared only after a successful query, so callers that expect an error may
        // pass any type. The buffer is then cut to the reported size, which lets a test compare
        // the value without the unused rest.
        std::vector<std::byte> buffer(buffer_size);
        const auto info = key.query_value(name, buffer);
        if (!info) return unexpected(info.error().code);
        EXPECT_EQ(info->type, expected_type) << name;
        buffer.resize(info->size);
        return buffer;
    }

    RegistryFiles files_;
};

TEST_F(FileRegistryTest, ReadsTypedValuesFromTheHiveFile) {
    write_machine_hive(R"({"SOFTWARE\\Policies\\Zentrovale": {
        "Dword": {"type": "REG_DWORD", "data": 4294967295},
        "Text": {"type": "REG_SZ", "data": "pdf,\u65e5"},
        "Expand": {"type": "REG_EXPAND_SZ", "data": "%TEMP%"},
        "Multi": {"type": "REG_MULTI_SZ", "data": ["a", "b"]},
        "Qword": {"type": "REG_QWORD", "data": 1},
        "Binary": {"type": "REG_BINARY", "data": "00fF10"},
        "None": {"type": "REG_NONE", "data": null},
        "BigDword": {"type": "REG_DWORD", "data": 4294967296},
        "TextDword": {"type": "REG_DWORD", "data": "1"},
        "Unknown": {"type": "REG_LINK", "data": "x"},
        "NoType": {"data": 1}
    }})");
    FileRegistry registry(files_);
    auto key = registry.open_key(RegistryHive::LocalMachine, "software\\POLICIES\\zentrovale");
    ASSERT_TRUE(key) << key.error().description;
    const RegistryKey& k = **key;
    EXPECT_EQ(query(k, "dword", RegistryType::Dword).value(), bytes_of({0xFF, 0xFF, 0xFF, 0xFF}));
    // Text is UTF-16 with the low byte first and a closing zero: U+65E5 becomes E5 65, and five
    // characters plus the zero take 12 bytes.
    EXPECT_EQ(query(k, "Text", RegistryType::Sz).value(), bytes_of({'p', 0, 'd', 0, 'f', 0, ',', 0, 0xE5, 0x65, 0, 0}));
    // "%TEMP%" is stored as it stands: six characters and the zero are 7 units, or 14 bytes.
    EXPECT_EQ(query(k, "Expand", RegistryType::ExpandSz).value().size(), 14u);
    // Each string has its own closing zero, and one more zero ends the list.
    EXPECT_EQ(query(k, "Multi", RegistryType::MultiSz).value(), bytes_of({'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}));
    EXPECT_EQ(query(k, "Qword", RegistryType::Qword).value(), bytes_of({1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(query(k, "Binary", RegistryType::Binary).value(), bytes_of({0x00, 0xFF, 0x10}));
    EXPECT_TRUE(query(k, "None", RegistryType::None).value().empty());
    // A bad value fails only when it is queried; the key still opens and its other values still
    // read. BigDword is 2^32, one more than four bytes can hold.
    for (const char* bad : {"BigDword", "TextDword", "Unknown", "NoType"}) {
        EXPECT_EQ(query(k, bad, RegistryType::None).error(), RegistryErrorCode::InvalidData) << bad;
    }
    EXPECT_EQ(query(k, "Missing", RegistryType::None).error(), RegistryErrorCode::NotFound);
    // The value needs 12 bytes. With 11 the query fails instead of handing back a cut text, and
    // with exactly 12 it succeeds.
    EXPECT_EQ(query(k, "Text", RegistryType::Sz, 11).error(), RegistryErrorCode::MoreData);
    EXPECT_EQ(query(k, "Text", RegistryType::Sz, 12).value().size(), 12u);
}

TEST_F(FileRegistryTest, KeysExistWhenStoredOrImpliedBySubkeys) {
    write_machine_hive(R"({"A\\B\\C": {}, "Other": {"x": {"type": "REG_DWORD", "data": 1}}})");
    FileRegistry registry(files_);
    // Only "A\B\C" and "Other" are stored; "A" and "A\B" exist because a stored path runs through
    // them. Matching goes by whole path parts, so "Oth" is no key, and a trailing backslash is not
    // dropped.
    const struct {
        std::string_view path;
        bool exists;
    } cases[] = {{"A\\B\\C", true}, {"a\\b", true},   {"A", true},     {"A\\B\\C\\D", false},
                 {"A\\B\\", false}, {"A\\Bx", false}, {"other", true}, {"Oth", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(registry.open_key(RegistryHive::LocalMachine, c.path).has_value(), c.exists) << c.path;
    }
    // A hive whose file is missing holds no keys.
    EXPECT_EQ(registry.open_key(RegistryHive::CurrentUser, "A").error().code, RegistryErrorCode::NotFound);
}

TEST_F(FileRegistryTest, UnreadableHivesCannotBeOpenedOrWritten) {
    // In turn: JSON that is cut off, a top level that is no object, a key that is no object, and a
    // byte order mark before otherwise valid JSON.
    const struct {
        const char* text;
    } cases[] = {{"{\"A\": {}"}, {"[]"}, {"{\"A\": 1}"}, {"\xEF\xBB\xBF{}"}};
    for (const auto& c : cases) {
        write_machine_hive(c.text);
        FileRegistry registry(files_);
        EXPECT_EQ(registry.open_key(RegistryHive::LocalMachine, "A").error().code, RegistryErrorCode::InvalidData)
            << c.text;
        // Creating a key must fail as well, or a hive damaged by a small typing error would be
        // replaced by one holding only the new key.
        EXPECT_FALSE(registry.create_key(RegistryHive::LocalMachine, "B")) << c.text;
        EXPECT_EQ(read_text(files_.machine_hive), c.text);  // left as it was
    }
}

TEST_F(FileRegistryTest, WritesReplaceTheFileAndKeepOtherKeys) {
    write_machine_hive(R"({"Keep": {"v": {"type": "REG_DWORD", "data": 7}}, "software\\x": {}})");
    FileRegistry registry(files_);
    auto read_only = registry.open_key(RegistryHive::LocalMachine, "Keep");
    ASSERT_TRUE(read_only);
    EXPECT_EQ((*read_only)->set_value("v", RegistryType::Dword, registry_dword_data(1)).error().code,
              RegistryErrorCode::AccessDenied);

    // Finds the stored "software\x" despite the other case and keeps that spelling, so the file
    // does not gain a second key.
    auto key = registry.create_key(RegistryHive::LocalMachine, "SOFTWARE\\X");
    ASSERT_TRUE(key);
    ASSERT_TRUE((*key)->set_value("", RegistryType::Sz, registry_sz_data("a\"b")));
    ASSERT_TRUE((*key)->set_value("N", RegistryType::Dword, registry_dword_data(3)));
    // The value's name, unlike the key's, takes the latest spelling: the file below holds "n" with
    // 4 and no "N".
    ASSERT_TRUE((*key)->set_value("n", RegistryType::Dword, registry_dword_data(4)));  // same value, other case
    EXPECT_EQ(query(**key, "N", RegistryType::Dword).value(), registry_dword_data(4));
    // "Keep" still holds 7, so the refused write left no trace. Names are written in sorted order,
    // which makes the whole text predictable.
    EXPECT_EQ(read_text(files_.machine_hive),
              "{\n"
              "  \"Keep\": {\n    \"v\": {\n      \"data\": 7,\n      \"type\": \"REG_DWORD\"\n    }\n  },\n"
              "  \"software\\\\x\": {\n"
              "    \"\": {\n      \"data\": \"a\\\"b\",\n      \"type\": \"REG_SZ\"\n    },\n"
              "    \"n\": {\n      \"data\": 4,\n      \"type\": \"REG_DWORD\"\n    }\n  }\n}\n");
    // Nothing but the hive file is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(files_.machine_hive.parent_path()), fs::directory_iterator()), 1);

    // A text value that is not valid UTF-16 cannot be stored.
    EXPECT_EQ((*key)->set_value("bad", RegistryType::Sz, bytes_of({0x00, 0xD8, 0, 0})).error().code,
              RegistryErrorCode::InvalidData);
}

// The hive's folder does not exist yet, so create_key() has to make it too. The key is in the file
// as soon as it is created, before any value is set.
TEST_F(FileRegistryTest, CreatingAKeyMakesTheUserHive) {
    FileRegistry registry(files_);
    ASSERT_TRUE(registry.create_key(RegistryHive::CurrentUser, "Software\\New"));
    EXPECT_EQ(read_text(files_.user_hive), "{\n  \"Software\\\\New\": {}\n}\n");
    EXPECT_TRUE(registry.open_key(RegistryHive::CurrentUser, "software\\new"));
}

TEST_F(FileRegistryTest, OpenCommandOfAUrlSchemeRegistersADesktopHandler) {
    fs::create_directories(files_.url_handler.mimeapps_list.parent_path());
    // The list already names a default for the scheme, with spaces around the equals sign. That
    // line has to be replaced, while the added association and the entry for text/html must
    // survive.
    std::ofstream(files_.url_handler.mimeapps_list)
        << "[Added Associations]\nx-scheme-handler/zentrovale=old.desktop;\n"
           "[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/zentrovale = old.desktop\n";
    FileRegistry registry(files_);
    auto key = registry.create_key(RegistryHive::CurrentUser, "Software\\Classes\\zentrovale\\shell\\open\\command");
    ASSERT_TRUE(key);
    // The path runs to the quote before "%1", and its inner backslash and quote are both kept.
    // Each special character is escaped for the quoted argument and again for the desktop file: $
    // becomes \$ and then \\$, while a backslash grows to four. A percent sign is doubled, and
    // "%1" turns into %u.
    ASSERT_TRUE((*key)->set_value("", RegistryType::Sz, registry_sz_data(R"("/opt/my apps/a$b\"c%d\e" "%1")")));

    EXPECT_EQ(read_text(files_.url_handler.applications_dir / "zentrovale-url-handler.desktop"),
              "[Desktop Entry]\nType=Application\nName=zentrovale URL handler\n"
              R"(Exec="/opt/my apps/a\\$b\\\\\\"c%%d\\\\e" %u)"
              "\nTerminal=false\nNoDisplay=true\nMimeType=x-scheme-handler/zentrovale;\n");
    EXPECT_EQ(read_text(files_.url_handler.mimeapps_list),
              "[Added Associations]\nx-scheme-handler/zentrovale=old.desktop;\n"
              "[Default Applications]\nx-scheme-handler/zentrovale=zentrovale-url-handler.desktop\n"
              "text/html=firefox.desktop\n");

    // Other values and other hives are not mirrored.
    fs::remove_all(files_.url_handler.applications_dir);
    // The handler folder has just been removed, so a handler written by either of the next two
    // calls would bring it back.
    ASSERT_TRUE((*key)->set_value("Other", RegistryType::Sz, registry_sz_data("\"/x\" \"%1\"")));
    auto machine =
        registry.create_key(RegistryHive::LocalMachine, "Software\\Classes\\zentrovale\\shell\\open\\command");
    ASSERT_TRUE(machine);
    ASSERT_TRUE((*machine)->set_value("", RegistryType::Sz, registry_sz_data("\"/x\" \"%1\"")));
    EXPECT_FALSE(fs::exists(files_.url_handler.applications_dir));
}

TEST_F(FileRegistryTest, DesktopHandlerWithoutMimeappsListAndWithUnsupportedCommands) {
    FileRegistry registry(files_);
    auto key = registry.create_key(RegistryHive::CurrentUser, "Software\\Classes\\zv-test\\shell\\open\\command");
    ASSERT_TRUE(key);
    ASSERT_TRUE((*key)->set_value("", RegistryType::Sz, registry_sz_data("\"/bin/zv\" \"%1\"")));
    EXPECT_EQ(read_text(files_.url_handler.mimeapps_list),
              "[Default Applications]\nx-scheme-handler/zv-test=zv-test-url-handler.desktop\n");
    // The first command has no quotes, the second has a line break inside the path, and the third
    // has an empty path and an unclosed "%1. Each is refused instead of being turned into a broken
    // desktop file.
    for (const char* command : {"/bin/zv %1", "\"/bin/z\nv\" \"%1\"", "\"\" \"%1"}) {
        EXPECT_EQ((*key)->set_value("", RegistryType::Sz, registry_sz_data(command)).error().code,
                  RegistryErrorCode::InvalidData)
            << command;
    }
}

TEST(RegistryFiles, ComeFromTheEnvironment) {
    test::FakeEnvironment env;
    env.variables = {{"HOME", "/home/u"}};
    RegistryFiles files = registry_files_from_environment(env);
    EXPECT_EQ(files.machine_hive, "/etc/zentrovale/hklm.json");
    EXPECT_EQ(files.user_hive, "/home/u/.config/zentrovale/hkcu.json");
    EXPECT_EQ(files.url_handler.applications_dir, "/home/u/.local/share/applications");
    EXPECT_EQ(files.url_handler.mimeapps_list, "/home/u/.config/mimeapps.list");

    // The relative XDG_DATA_HOME is passed over in favour of the folder under HOME, while the
    // absolute XDG_CONFIG_HOME is used. A hive's own variable names the file directly.
    env.variables = {{"HOME", "/home/u"},
                     {"XDG_CONFIG_HOME", "/cfg"},
                     {"XDG_DATA_HOME", "relative/data"},
                     {"ZENTROVALE_HKLM_FILE", "/m.json"}};
    files = registry_files_from_environment(env);
    EXPECT_EQ(files.machine_hive, "/m.json");
    EXPECT_EQ(files.user_hive, "/cfg/zentrovale/hkcu.json");
    EXPECT_EQ(files.url_handler.applications_dir, "/home/u/.local/share/applications");

    // An empty variable counts as unset, so the machine hive returns to its usual place.
    env.variables = {{"ZENTROVALE_HKCU_FILE", "/u.json"}, {"ZENTROVALE_HKLM_FILE", ""}};
    files = registry_files_from_environment(env);
    EXPECT_EQ(files.machine_hive, "/etc/zentrovale/hklm.json");
    EXPECT_EQ(files.user_hive, "/u.json");
    EXPECT_TRUE(files.url_handler.mimeapps_list.empty());  // no HOME: nowhere to register

    // Without HOME or a variable of its own the user hive has no place: reading finds no keys, and
    // writing fails.
    env.variables = {};
    FileRegistry registry(registry_files_from_environment(env));
    EXPECT_EQ(registry.open_key(RegistryHive::CurrentUser, "A").error().code, RegistryErrorCode::NotFound);
    EXPECT_EQ(registry.create_key(RegistryHive::CurrentUser, "A").error().code, RegistryErrorCode::Io);
}

}  // namespace
}  // namespace zv::platform
