/*
 * Checks how upload settings are read, in two layers. parseUploadSettings works on text alone and
 * uses the file name it is given in its messages; loadUploadSettings looks for the file in a
 * folder and refuses what is not a readable regular file of moderate size. Both return settings
 * together with an error text, and a missing file counts as success with the defaults. Parser
 * errors must not repeat a value, since it may be a password.
 */
#include "form/upload_settings.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host/files/settings_file.hpp"
#include "support/scratch_directory.hpp"

namespace briq {
namespace {

using namespace std::string_literals;

struct GoodCase {
    const char* name;
    std::string content;
    UploadSettings expected;
};

// A field missing from this comparison would go unchecked by every test that compares whole
// settings, so a new setting has to be added here too.
bool operator==(const UploadSettings& a, const UploadSettings& b) {
    return a.boardName == b.boardName && a.boardNumber == b.boardNumber &&
           a.logonName == b.logonName && a.password == b.password &&
           a.archiveFolder == b.archiveFolder && a.idleMinutes == b.idleMinutes;
}

TEST(UploadSettingsParse, GoodFiles) {
    // Expected values are in field order; trailing ones left out keep their defaults. Conversion
    // to code page 437 is decided for the file as a whole: C3 A9 becomes 82 when every shown value
    // can be converted, but one euro sign, which that code page lacks, leaves the password's C3 A9
    // as it is.
    const GoodCase cases[] = {
        {"empty file: defaults", "", {"", "", "BRiQAPP", ""}},
        {"all four, blanks trimmed",
         "boardName = The Harbour\nboardNumber=+1 555 0199\n  logonName\t=  GUEST  \n"
         "password = s3cret\n",
         {"The Harbour", "+1 555 0199", "GUEST", "s3cret"}},
        {"comments, blank lines, CR LF, keys in any case",
         "# upload board\r\n\r\n; old: boardName = X\r\n   # indented comment\r\n"
         "BOARDNAME = Harbour\r\nPassWord = pw\r\n",
         {"Harbour", "", "BRiQAPP", "pw"}},
        {"values keep '#', ';', '=' and quotes",
         "password = a#b;c=d \"e\"\nboardName = x ; not a comment\n",
         {"x ; not a comment", "", "BRiQAPP", "a#b;c=d \"e\""}},
        {"empty value empties the default", "logonName =\n", {"", "", "", ""}},
        {"no line end at the end, byte order mark skipped", "\xEF\xBB\xBFpassword = pw",
         {"", "", "BRiQAPP", "pw"}},
        {"UTF-8 becomes code page 437", "boardName = Caf\xC3\xA9 \xE2\x96\x88\xE2\x98\xBA\n",
         {"Caf\x82 \xDB\x01", "", "BRiQAPP", ""}},
        {"not UTF-8: every value byte for byte",
         "boardName = Caf\xC3\xA9\npassword = \x82\xDB\n",
         {"Caf\xC3\xA9", "", "BRiQAPP", "\x82\xDB"}},
        {"UTF-8 outside code page 437: every value byte for byte",
         "boardName = \xE2\x82\xAC\npassword = \xC3\xA9\n",
         {"\xE2\x82\xAC", "", "BRiQAPP", "\xC3\xA9"}},
        {"idle limit in whole minutes", "idleMinutes = 10\n", {"", "", "BRiQAPP", "", "", 10.0}},
        {"idle limit in a fraction", "IDLEMINUTES=.25\r\n", {"", "", "BRiQAPP", "", "", 0.25}},
        {"CR alone ends a line, as old editors write; CR CR LF is a line and a blank one",
         "# Mac\rboardName = Harbour\rpassword = pw\r\r\nlogonName = G\r",
         {"Harbour", "", "G", "pw"}},
        // A path is bytes for the file system: never converted, and it does not stop the
        // shown values from being converted.
        {"the archive folder is taken byte for byte",
         "archiveFolder = /srv/Caf\xC3\xA9 \xE2\x82\xAC/requests\nboardName = Caf\xC3\xA9\n",
         {"Caf\x82", "", "BRiQAPP", "", "/srv/Caf\xC3\xA9 \xE2\x82\xAC/requests"}},
    };
    for (const GoodCase& c : cases) {
        UploadSettingsResult result = parseUploadSettings(c.content, "briq-req.ini");
        EXPECT_TRUE(result.ok()) << c.name << ": " << result.error;
        EXPECT_TRUE(result.settings == c.expected) << c.name;
    }
}

struct BadCase {
    std::string content;
    std::string error;
};

TEST(UploadSettingsParse, BadFilesGiveOneLineNamingFileAndLineButNoValue) {
    // "hunter2" plays the secret. A readable unknown key is quoted, but a line without '=' is not,
    // as it could be a stray value, nor is a key with a byte outside plain ASCII. A repeated key
    // counts whatever its case. The s suffix keeps the text behind the NUL, which would otherwise
    // cut the string short.
    const BadCase cases[] = {
        {"boardName = x\n\npasword = hunter2\n",
         "briq-req.ini line 3: unknown key 'pasword' (expected boardName, boardNumber, "
         "logonName, password, archiveFolder or idleMinutes)"},
        {"[upload]\n", "briq-req.ini line 1: expected 'key = value', a comment (# or ;) or a "
                       "blank line"},
        {"hunter2\n", "briq-req.ini line 1: expected 'key = value', a comment (# or ;) or a "
                      "blank line"},
        {" = hunter2\n", "briq-req.ini line 1: no key before '='"},
        {"password = a\r\nPASSWORD = hunter2\r\n",
         "briq-req.ini line 2: key 'password' given twice (first on line 1)"},
        {"password = hun\0ter2\n"s, "briq-req.ini line 1: holds a NUL byte (the file must be "
                                     "plain text)"},
        {"password = hunter2\nidleMinutes = 0\n",
         "briq-req.ini line 2: idleMinutes must be a positive number of minutes, as 10 or 0.5"},
        {"idleMinutes = 1e3\n",
         "briq-req.ini line 1: idleMinutes must be a positive number of minutes, as 10 or 0.5"},
        {"my\xFFkey = hunter2\n",
         "briq-req.ini line 1: unknown key (expected boardName, boardNumber, logonName, "
         "password, archiveFolder or idleMinutes)"},
    };
    for (const BadCase& c : cases) {
        UploadSettingsResult result = parseUploadSettings(c.content, "briq-req.ini");
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
        EXPECT_EQ(result.error.find("hunter2"), std::string::npos);
        // An error discards everything, including good lines before it, such as the board name in
        // the first case.
        EXPECT_TRUE(result.settings == UploadSettings{});
    }
}

// A million comment lines make 18 MB. Going back to the start for each line, to count lines for
// instance, would make the time grow with the square of the size. The parser itself sets no size
// limit; that belongs to the loader.
TEST(UploadSettingsParse, AHugeFileIsParsedInOnePass) {
    std::string content;
    for (int i = 0; i < 1'000'000; ++i) content += "# padding padding\n";
    content += "password = pw\n";
    UploadSettingsResult result = parseUploadSettings(content, "briq-req.ini");
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.settings.password, "pw");
}

class SettingsFileTest : public ::testing::Test {
protected:
    void put(const std::string& name, const std::string& content) {
        // Binary mode keeps line ends as given. The stream is a temporary, so the file is written
        // out and closed before the caller goes on.
        std::ofstream(dir + "/" + name, std::ios::binary) << content;
    }
    // Must stay above dir, which is initialised from it: members are set up in the order they are
    // declared.
    briq::testing::ScratchDirectory scratch;
    std::string dir = scratch.path();
};

TEST_F(SettingsFileTest, NoFileGivesTheDefaults) {
    UploadSettingsResult result = loadUploadSettings(dir);
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.settings == UploadSettings{});
}

TEST_F(SettingsFileTest, AFileFromADosArchiveIsFoundInUpperCase) {
    put("BRIQ-REQ.INI", "logonName = SYSOP\n");
    UploadSettingsResult result = loadUploadSettings(dir);
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.settings.logonName, "SYSOP");
}

TEST_F(SettingsFileTest, ErrorsNameTheFile) {
    // What to put in place of the settings file, and the message it must lead to. The step is a
    // function, so it runs only when its turn comes.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string error;
    };
    // The pipe has no writer, so simply opening it for reading would hang. The link that leads
    // nowhere is an error, although a file that is absent altogether is not.
    const Case cases[] = {
        {"bad line", [&] { put("briq-req.ini", "\n\nboard = x\n"); },
         dir + "/briq-req.ini line 3: unknown key 'board' (expected boardName, boardNumber, "
               "logonName, password, archiveFolder or idleMinutes)"},
        {"a directory", [&] { ::mkdir((dir + "/briq-req.ini").c_str(), 0755); },
         dir + "/briq-req.ini: not a regular file"},
        {"a pipe", [&] { ::mkfifo((dir + "/briq-req.ini").c_str(), 0644); },
         dir + "/briq-req.ini: not a regular file"},
        {"10 MB", [&] { put("briq-req.ini", std::string(10 << 20, '#')); },
         dir + "/briq-req.ini: too large (more than 65536 bytes)"},
        {"a link to a file that is gone",
         [&] { ::symlink((dir + "/gone.ini").c_str(), (dir + "/briq-req.ini").c_str()); },
         dir + "/briq-req.ini: cannot be read (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes whatever the case before left, be it file, folder, pipe or link, and does
        // nothing on the first pass. A link is removed itself, not followed.
        std::filesystem::remove_all(dir + "/briq-req.ini");
        c.arrange();
        UploadSettingsResult result = loadUploadSettings(dir);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST_F(SettingsFileTest, AnUnreadableFileIsAnError) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
    put("briq-req.ini", "password = hunter2\n");
    ::chmod((dir + "/briq-req.ini").c_str(), 0);
    // A file that exists but cannot be opened must not pass for a missing one, or the defaults
    // would silently replace the user's settings.
    EXPECT_EQ(loadUploadSettings(dir).error,
              dir + "/briq-req.ini: cannot be read (Permission denied)");
}

}  // namespace
}  // namespace briq
