// briq-req-inbox on an archive that real runs of the form filled: one after another and as
// nodes at once, with caller files beside some requests, and with the files that are not
// requests which a shared folder collects. The commands as a table; CSV and JSON read back by
// other readers; every byte of code page 437 shown as its glyph; take and done beside the
// untouched request; watch seeing a run store its request.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "form_texts.hpp"
#include "support/piped_run.hpp"
#include "support/program_run.hpp"
#include "support/scratch_directory.hpp"

namespace briq::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using json = nlohmann::json;

// Two hours east of UTC, so that every shown time differs from the names' UTC stamps.
const std::vector<std::string> kEnvironment = {"TZ=XST-2", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin",
                                               "USER=tester"};

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Answers answersFor(std::string artist, std::string comment = "Blue and gold please") {
    Answers answers = sampleAnswers();
    answers[0] = std::move(artist);
    answers[9] = std::move(comment);
    return answers;
}

std::string typed(const Answers& answers) {
    std::string keys;
    for (const std::string& answer : answers) keys += answer + "\r";
    return keys;
}

void makeNodeFolder(const std::string& path, const std::string& archive) {
    fs::create_directories(path);
    fs::copy_file(BRIQ_SHIPPED_PICTURE, path + "/briq-req.dat");
    std::ofstream(path + "/briq-req.ini", std::ios::binary) << "archiveFolder = " << archive << "\n";
}

// The request a name holds, by the answers' artist.
struct Stored {
    std::string name;
    Answers answers;
};

// The local time (UTC+2) of a name's stamp, as the table shows it.
std::string shownArrival(const std::string& name) {
    std::tm utc{};
    utc.tm_year = std::stoi(name.substr(0, 4)) - 1900;
    utc.tm_mon = std::stoi(name.substr(4, 2)) - 1;
    utc.tm_mday = std::stoi(name.substr(6, 2));
    utc.tm_hour = std::stoi(name.substr(9, 2));
    utc.tm_min = std::stoi(name.substr(11, 2));
    utc.tm_sec = std::stoi(name.substr(13, 2));
    const std::time_t local = ::timegm(&utc) + 2 * 3600;
    std::tm shown{};
    ::gmtime_r(&local, &shown);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &shown);
    return text;
}

// A drop file of `count` CR LF lines, `set` over zeros.
std::string dropFileLines(int count, const std::map<int, std::string>& set) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += (set.contains(n) ? set.at(n) : "0") + "\r\n";
    return text;
}

// What the BBS software of node n hands its door: node 2 a DOOR32.SYS (local, with the
// caller's handle and the software's name), the others a DOOR.SYS; 30 minutes left.
std::pair<std::string, std::string> dropFileOfNode(int n) {
    if (n == 2)
        return {"DOOR32.SYS", dropFileLines(11, {{1, "0"}, {2, "0"}, {3, "38400"}, {4, "Harbour BBS 2.1"},
                                                 {5, "7"}, {6, "Ann Lee"}, {7, "annie"}, {8, "255"},
                                                 {9, "30"}, {10, "1"}, {11, "2"}})};
    const std::string name = n == 3 ? "Bob Stone" : "Cleo Marchetti-Smith";
    return {"DOOR.SYS", dropFileLines(31, {{1, "COM0:"}, {2, "57600"}, {3, "8"}, {4, std::to_string(n)},
                                            {5, "57600"}, {10, name}, {11, "Harbour"}, {18, "1800"},
                                            {19, "30"}, {20, "GR"}, {21, "24"}})};
}

// The board: node1 ran three callers one after another, node2 to node4 one door caller each
// at the same moment, all into one archive. Then the folder's other files are put beside them.
class InboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        archive_ = board_.file("requests");
        makeNodeFolder(board_.file("node1"), archive_);
        const Answers sequential[] = {
            answersFor("Mira"),
            answersFor("\x90lodie"),  // Élodie
            answersFor("MIRABELLE", "\xC9\xCD\xBB frame it"),  // ╔═╗
        };
        for (const Answers& answers : sequential) {
            PipedRun run(BRIQ_REQ_BINARY, board_.file("node1"));
            run.send(typed(answers) + "q");
            ASSERT_EQ(run.waitForExit(), 0) << run.standardError();
            expected_.push_back(answers);
        }
        // Three door runs at once, each told of its caller by the drop file its BBS wrote.
        std::vector<std::unique_ptr<PipedRun>> nodes;
        for (int n = 2; n <= 4; ++n) {
            const std::string folder = board_.file("node" + std::to_string(n));
            makeNodeFolder(folder, archive_);
            const auto [dropName, drop] = dropFileOfNode(n);
            std::ofstream(folder + "/" + dropName, std::ios::binary) << drop;
            nodes.push_back(std::make_unique<PipedRun>(BRIQ_REQ_BINARY, folder, PipedRun::Options{.arguments = {dropName}}));
            expected_.push_back(answersFor("Node " + std::to_string(n)));
            nodes.back()->send(typed(expected_.back()));
        }
        for (auto& node : nodes) node->send("q");
        for (auto& node : nodes) ASSERT_EQ(node->waitForExit(), 0) << node->standardError();

        for (const auto& entry : fs::directory_iterator(archive_)) {
            const std::string bytes = contentOf(entry.path());
            for (const Answers& answers : expected_)
                if (bytes == requestBytes(answers)) stored_.push_back({entry.path().filename(), answers});
        }
        ASSERT_EQ(stored_.size(), expected_.size());
        std::sort(stored_.begin(), stored_.end(), [](const Stored& a, const Stored& b) { return a.name > b.name; });

        // What else lands in a shared folder: a half-written copy, notes, a folder, and a
        // file named as a request that is not one, older than every request.
        write(".20261225-000000-000000-bbs-1.REQ.tmp", "Artist.....");
        write("notes.txt", "ask Mira about the gold\n");
        fs::create_directory(archive_ + "/old");
        write("bad.REQ", requestBytes(answersFor("Lost")).substr(0, 100));
        const timespec old[2] = {{1577836800, 0}, {1577836800, 0}};  // 2020-01-01
        ::utimensat(AT_FDCWD, (archive_ + "/bad.REQ").c_str(), old, 0);
    }

    std::string callerName(const std::string& request) const {
        return request.substr(0, request.size() - 4) + ".CALLER";
    }
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(archive_ + "/" + name, std::ios::binary) << content;
    }
    ProgramResult inbox(std::vector<std::string> arguments, bool withArchive = true) const {
        if (withArchive) arguments.insert(arguments.begin(), {"--archive", archive_});
        return runProgram(BRIQ_INBOX_BINARY, arguments, board_.path(), kEnvironment);
    }
    const Stored& byArtist(const std::string& artist) const {
        return *std::find_if(stored_.begin(), stored_.end(), [&](const Stored& s) { return s.answers[0] == artist; });
    }

    ScratchDirectory board_;
    std::string archive_;
    std::vector<Answers> expected_;
    std::vector<Stored> stored_;  // newest first
};

// Blanks up to `width` characters of UTF-8 text.
std::string padded(const std::string& text, std::size_t width) {
    const std::size_t characters = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    return text + std::string(width - std::min(width, characters), ' ');
}

const std::string kHeader =
    "ARRIVED             ARTIST     BOARD                SYSOP     CALLER     STATE\n";

// The caller cell of each node's request: node and name, cut with '~' at ten characters.
std::string callerCell(const std::string& artist) {
    if (artist == "Node 2") return "2 Ann Lee";
    if (artist == "Node 3") return "3 Bob Sto~";
    if (artist == "Node 4") return "4 Cleo Ma~";
    return "";
}

// A row of the table: arrival, artist, board (name and number, cut), sysop, caller, state,
// one blank between each.
std::string rowOf(const Stored& s, const std::string& state = "open") {
    return shownArrival(s.name) + " " + padded(utf8Of(s.answers[0]), 10) + " The Lighthouse 555 ~ " +
           padded("Keeper", 9) + " " + padded(callerCell(s.answers[0]), 10) + " " + state + "\n";
}

const std::string kUnreadableRow = "2020-01-01 02:00:00 unreadable: bad.REQ\n";

struct CommandCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::function<std::string(const std::vector<Stored>&)> output;  // whole standard output
    std::string errors;  // the start of standard error
    bool withArchive = true;
};

TEST_F(InboxTest, CommandsAsTheArtGroupTypesThem) {
    auto rows = [](const std::vector<Stored>& stored, std::function<bool(const Stored&)> wanted) {
        std::string out = kHeader;
        for (const Stored& s : stored)
            if (wanted(s)) out += rowOf(s);
        return out;
    };
    auto everything = [&](const std::vector<Stored>& s) {
        return rows(s, [](const Stored&) { return true; }) + kUnreadableRow;
    };
    auto none = [](const std::vector<Stored>&) { return std::string(); };
    const std::string usage = "briq-req-inbox: ";
    const CommandCase cases[] = {
        {"list", {"list"}, 0, everything, ""},
        {"list with the folder from briq-req.ini", {"list"}, 0, everything, "", false},
        {"part of the artist's name, any case", {"list", "--artist", "mIr"}, 0,
         [&](const auto& s) {
             return rows(s, [](const Stored& r) { return r.answers[0] == "Mira" || r.answers[0] == "MIRABELLE"; });
         },
         ""},
        {"an accented capital typed small", {"list", "--artist", "\xC3\xA9LO"}, 0,
         [&](const auto& s) { return rows(s, [](const Stored& r) { return r.answers[0] == "\x90lodie"; }); }, ""},
        {"an artist nobody asked for", {"list", "--artist", "zed"}, 0,
         [](const auto&) { return kHeader; }, ""},
        {"since a day after the unreadable one", {"list", "--since", "2020-01-02"}, 0,
         [&](const auto& s) { return rows(s, [](const Stored&) { return true; }); }, ""},
        {"since a day to come", {"list", "--since", "2099-01-01 10:00"}, 0,
         [](const auto&) { return kHeader; }, ""},
        {"a date that is none", {"list", "--since", "yesterday"}, 2, none, usage + "--since wants a date"},
        {"a format that is none", {"list", "--format", "xml"}, 2, none, usage + "--format is table, csv or json"},
        {"an option of another command", {"list", "--by", "Mira"}, 2, none, usage + "list takes no --by"},
        {"an unknown option", {"list", "--colour"}, 2, none, usage + "unknown option --colour"},
        {"an unknown command", {"frobnicate"}, 2, none, usage + "unknown command frobnicate"},
        {"no command", {}, 2, none, usage + "no command given"},
        {"show without a name", {"show"}, 2, none, usage + "usage: briq-req-inbox show NAME"},
        {"a request that is not there", {"show", "20200101"}, 1, none,
         usage + "no request 20200101 in the archive"},
        {"a start that fits several", {"show", "2"}, 1, none, usage + "2 fits 6 requests: "},
        {"no such folder", {"--archive", "/nonexistent/requests", "list"}, 1, none,
         usage + "archive folder /nonexistent/requests: No such file or directory"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The board's folder has no briq-req.ini; node1's names the archive.
        ProgramResult result = c.withArchive ? inbox(c.arguments)
                                             : runProgram(BRIQ_INBOX_BINARY, c.arguments, board_.file("node1"), kEnvironment);
        EXPECT_EQ(result.status, c.status) << result.errors;
        EXPECT_EQ(result.output, c.output(stored_));
        EXPECT_TRUE(result.errors.starts_with(c.errors)) << result.errors;
        if (c.errors.empty()) {
            EXPECT_EQ(result.errors, "");
        }
    }
    // Run where no settings name a folder.
    const ProgramResult nowhere = runProgram(BRIQ_INBOX_BINARY, {"list"}, board_.path(), kEnvironment);
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_EQ(nowhere.errors, "briq-req-inbox: no archive folder: give --archive DIR, or run it where "
                              "briq-req.ini sets archiveFolder\n");
}

// The labels of the answers as CSV and JSON name them, in the file's order.
const std::vector<std::string> kAnswerLabels = {
    "Artist", "Bbs Number", "Bbs Name", "Affilz", "Ext 1", "Ext 2", "Ext 3", "Sysop(s)",
    "Co-sysop(s)", "Comment 1", "Comment 2", "Comment 3", "Comment 4", "Comment 5"};

// CSV read by Python's csv module, which knows RFC 4180 better than anything written here,
// and handed over as JSON: one object per record, by the header row's names.
json csvRecords(const std::string& csv, const std::string& folder) {
    std::ofstream(folder + "/list.csv", std::ios::binary) << csv;
    const ProgramResult read = runProgram(
        "/usr/bin/python3",
        {"-c", "import csv, json, sys\n"
               "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
               "    print(json.dumps(list(csv.DictReader(f, strict=True))))\n",
         folder + "/list.csv"},
        folder, {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(read.status, 0) << read.errors;
    return json::parse(read.output);
}

TEST_F(InboxTest, CsvAndJsonCarryEveryFieldForOtherReaders) {
    const ProgramResult csv = inbox({"list", "--format", "csv"});
    const ProgramResult lines = inbox({"list", "--format", "json"});
    ASSERT_EQ(csv.status, 0) << csv.errors;
    ASSERT_EQ(lines.status, 0) << lines.errors;
    // RFC 4180: CR LF after every record, the header row first.
    EXPECT_TRUE(csv.output.starts_with("file,arrived,readable,fault,state,takenBy,takenAt,doneAt,node,"
                                       "callerName,callerHandle,bbsSoftware,dropFile,secondsLeft,Artist,"
                                       "Bbs Number,Bbs Name,Affilz,Ext 1,Ext 2,Ext 3,Sysop(s),Co-sysop(s),"
                                       "Comment 1,Comment 2,Comment 3,Comment 4,Comment 5\r\n"));
    EXPECT_EQ(std::count(csv.output.begin(), csv.output.end(), '\n'), 8);
    EXPECT_EQ(std::count(csv.output.begin(), csv.output.end(), '\r'), 8);

    const json records = csvRecords(csv.output, board_.path());
    std::vector<json> objects;
    std::istringstream split(lines.output);
    for (std::string line; std::getline(split, line);) objects.push_back(json::parse(line));
    ASSERT_EQ(records.size(), stored_.size() + 1);
    ASSERT_EQ(objects.size(), stored_.size() + 1);

    for (std::size_t i = 0; i < objects.size(); ++i) {
        const json& object = objects[i];
        const json& record = records[i];
        // The same fields by the same names; JSON's null is CSV's empty field.
        ASSERT_EQ(object.size(), record.size());
        for (const auto& [key, value] : object.items()) {
            SCOPED_TRACE(key);
            const std::string asCsv = value.is_null() ? "" : value.is_boolean() ? (value.get<bool>() ? "yes" : "no")
                                                                                 : value.get<std::string>();
            EXPECT_EQ(record.at(key), asCsv);
        }
        if (i == stored_.size()) {
            EXPECT_EQ(object["file"], "bad.REQ");
            EXPECT_EQ(object["readable"], false);
            EXPECT_EQ(object["fault"], "line 3 of 15 is missing or has no CR LF");
            EXPECT_EQ(object["arrived"], "2020-01-01T02:00:00+02:00");
            EXPECT_TRUE(object["Artist"].is_null());
            continue;
        }
        const Stored& s = stored_[i];
        SCOPED_TRACE(s.name);
        EXPECT_EQ(object["file"], s.name);
        EXPECT_EQ(object["readable"], true);
        EXPECT_TRUE(object["fault"].is_null());
        EXPECT_EQ(object["state"], "open");
        EXPECT_TRUE(object["arrived"].get<std::string>().starts_with(
            shownArrival(s.name).replace(10, 1, "T") + "." + s.name.substr(16, 6) + "+02:00"));
        for (std::size_t a = 0; a < kAnswerLabels.size(); ++a)
            EXPECT_EQ(object[kAnswerLabels[a]], utf8Of(s.answers[a])) << kAnswerLabels[a];
        const bool node = s.answers[0].starts_with("Node ");
        EXPECT_EQ(object["node"], node ? json(s.answers[0].substr(5)) : json(nullptr));
        EXPECT_EQ(object["dropFile"].is_null(), !node);
        EXPECT_EQ(object["secondsLeft"], node ? json("1800") : json(nullptr));
    }
    const json& ann = objects[static_cast<std::size_t>(&byArtist("Node 2") - stored_.data())];
    EXPECT_EQ(ann["callerName"], "Ann Lee");
    EXPECT_EQ(ann["callerHandle"], "annie");
    EXPECT_EQ(ann["bbsSoftware"], "Harbour BBS 2.1");
    EXPECT_EQ(ann["dropFile"], "DOOR32.SYS");
    const json& bob = objects[static_cast<std::size_t>(&byArtist("Node 3") - stored_.data())];
    EXPECT_EQ(bob["callerName"], "Bob Stone");
    EXPECT_TRUE(bob["callerHandle"].is_null());
    const json& framed = objects[static_cast<std::size_t>(&byArtist("MIRABELLE") - stored_.data())];
    EXPECT_EQ(framed["Comment 1"], "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 frame it");
}

// The glyph of every byte from 0x80 to 0xFE, by the C library's own code page 437 table.
std::string upperHalfByIconv() {
    std::string bytes;
    for (int b = 0x80; b <= 0xFE; ++b) bytes += static_cast<char>(b);
    iconv_t convert = ::iconv_open("UTF-8", "IBM437");
    EXPECT_NE(convert, reinterpret_cast<iconv_t>(-1));
    std::string out(bytes.size() * 4, '\0');
    char* in = bytes.data();
    char* at = out.data();
    std::size_t inLeft = bytes.size(), outLeft = out.size();
    EXPECT_NE(::iconv(convert, &in, &inLeft, &at, &outLeft), static_cast<std::size_t>(-1));
    ::iconv_close(convert);
    out.resize(out.size() - outLeft);
    return out;
}

TEST_F(InboxTest, ShowGivesEveryByteAsItsGlyphAndNoControl) {
    std::string low, high;
    for (int b = 0x00; b < 0x80; ++b) low += static_cast<char>(b);  // 0D is followed by 0E: no line end
    for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
    Answers answers = answersFor("Every Byte", low);
    answers[10] = high;
    write("20261224-120000-000001-bbs-77.REQ", requestBytes(answers));
    write("20261224-120000-000001-bbs-77.CALLER", "format = DOOR32.SYS\nnode = 7\ncallerName = Dee\x1b[2J\n");

    const ProgramResult shown = inbox({"show", "20261224-120000-000001"});
    ASSERT_EQ(shown.status, 0) << shown.errors;
    const std::string pictures =  // 01 to 1F, then 7F
        "\xE2\x98\xBA\xE2\x98\xBB\xE2\x99\xA5\xE2\x99\xA6\xE2\x99\xA3\xE2\x99\xA0\xE2\x80\xA2\xE2\x97\x98"
        "\xE2\x97\x8B\xE2\x97\x99\xE2\x99\x82\xE2\x99\x80\xE2\x99\xAA\xE2\x99\xAB\xE2\x98\xBC\xE2\x96\xBA"
        "\xE2\x97\x84\xE2\x86\x95\xE2\x80\xBC\xC2\xB6\xC2\xA7\xE2\x96\xAC\xE2\x86\xA8\xE2\x86\x91"
        "\xE2\x86\x93\xE2\x86\x92\xE2\x86\x90\xE2\x88\x9F\xE2\x86\x94\xE2\x96\xB2\xE2\x96\xBC";
    std::string printable;
    for (int b = 0x20; b < 0x7F; ++b) printable += static_cast<char>(b);
    const std::string lowLine = " " + pictures + printable + "\xE2\x8C\x82";  // 00 blank, 7F house
    const std::string highLine = upperHalfByIconv() + " ";                     // FF blank, as on the PC
    EXPECT_EQ(shown.output,
              "Request:      20261224-120000-000001-bbs-77.REQ\n"
              "Arrived:      2026-12-24 14:00:00\n"
              "State:        open\n"
              "Node:         7\n"
              "Caller:       Dee\xEF\xBF\xBD[2J\n"
              "Drop file:    DOOR32.SYS\n"
              "\n"
              "Artist.................: Every Byte\n"
              "Bbs Number.............: 555 0123\n"
              "Bbs Name...............: The Lighthouse\n"
              "Affilz.................: Group A\n"
              "Ext 1..................: \n"
              "Ext 2..................: \n"
              "Ext 3..................: \n"
              "Sysop(s)...............: Keeper\n"
              "Co-sysop(s)............: Old Salt\n"
              "============comments to artists============\n" +
                  lowLine + "\n" + highLine + "\n\n\n\n");
    // Whatever the bytes, nothing but the line ends is a control: no C0, DEL or C1.
    for (std::size_t i = 0; i < shown.output.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(shown.output[i]);
        EXPECT_TRUE(c >= 0x20 || c == '\n') << "byte " << i;
        EXPECT_NE(c, 0x7F);
        if (c == 0xC2 && i + 1 < shown.output.size()) {
            EXPECT_GE(static_cast<unsigned char>(shown.output[i + 1]), 0xA0) << "C1 control at " << i;
        }
    }

    // An unreadable request is shown too, with what is wrong; its arrival is its file's time.
    const ProgramResult bad = inbox({"show", "bad.REQ"});
    EXPECT_EQ(bad.status, 0) << bad.errors;
    EXPECT_TRUE(bad.output.starts_with("Request:      bad.REQ\nArrived:      2020-01-01 02:00:00\nState:        open\n"
                                       "Unreadable:   line 3 of 15 is missing or has no CR LF\n\nArtist.................: Lost\n"))
        << bad.output;
}

TEST_F(InboxTest, TakeAndDoneMarkTheRequestBesideItsUntouchedBytes) {
    const Stored& mira = byArtist("Mira");
    const std::string before = contentOf(archive_ + "/" + mira.name);

    // By the start of its name, by its whole name, and by its arrival as the table shows it
    // (the runs here all came within one second, so that is told for one of its own).
    const ProgramResult taken = inbox({"take", mira.name.substr(0, 22), "--by", "Mira"});
    EXPECT_EQ(taken.status, 0) << taken.errors;
    EXPECT_EQ(taken.output, mira.name + ": taken by Mira\n");
    const ProgramResult again = inbox({"take", mira.name.substr(0, 30), "--by", "Keeper"});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.errors.starts_with("briq-req-inbox: " + mira.name + " is already taken by Mira on ")) << again.errors;
    const ProgramResult byLogin = inbox({"take", byArtist("Node 2").name});  // by the user at the keyboard
    EXPECT_EQ(byLogin.output, byArtist("Node 2").name + ": taken by tester\n");
    write("20261224-120000-000001-bbs-77.REQ", requestBytes(answersFor("Alone")));
    EXPECT_EQ(inbox({"show", "2026-12-24 14:00:00"}).output.substr(0, 48),
              "Request:      20261224-120000-000001-bbs-77.REQ\n");
    std::filesystem::remove(archive_ + "/20261224-120000-000001-bbs-77.REQ");

    const std::string state = contentOf(archive_ + "/" + mira.name.substr(0, mira.name.size() - 4) + ".STATE");
    EXPECT_TRUE(state.starts_with("taken = yes\ntakenBy = Mira\ntakenAt = 20")) << state;
    EXPECT_TRUE(state.ends_with("Z\ndone = no\n")) << state;

    const ProgramResult done = inbox({"done", mira.name});
    EXPECT_EQ(done.output, mira.name + ": done by Mira\n");
    EXPECT_EQ(inbox({"done", mira.name}).status, 0);  // done once is done

    std::string expected = kHeader;
    for (const Stored& s : stored_)
        expected += rowOf(s, &s == &mira ? "done" : s.answers[0] == "Node 2" ? "taken" : "open");
    EXPECT_EQ(inbox({"list"}).output, expected + kUnreadableRow);
    std::string notTaken = kHeader;
    for (const Stored& s : stored_)
        if (&s != &mira && s.answers[0] != "Node 2") notTaken += rowOf(s);
    EXPECT_EQ(inbox({"list", "--open"}).output, notTaken + kUnreadableRow);
    // Mira's is done, so of the artists named like her only MIRABELLE's is open.
    const json open = json::parse(inbox({"list", "--format", "json", "--artist", "mira", "--open"}).output);
    EXPECT_EQ(open["file"], byArtist("MIRABELLE").name);

    // The request's bytes are as they were, and no temporary file is left behind.
    EXPECT_EQ(contentOf(archive_ + "/" + mira.name), before);
    for (const auto& entry : fs::directory_iterator(archive_)) {
        const std::string name = entry.path().filename();
        EXPECT_TRUE(!name.starts_with(".") || name == ".20261225-000000-000000-bbs-1.REQ.tmp") << name;
    }
}

// Lists made while six nodes store their requests see each one whole or not at all, and the
// nodes never wait for them.
TEST_F(InboxTest, ListsWhileNodesWriteSeeOnlyWholeRequests) {
    std::vector<std::unique_ptr<PipedRun>> nodes;
    for (int n = 5; n <= 10; ++n) {
        const std::string folder = board_.file("node" + std::to_string(n));
        makeNodeFolder(folder, archive_);
        nodes.push_back(std::make_unique<PipedRun>(BRIQ_REQ_BINARY, folder));
        nodes.back()->send(typed(answersFor("Busy " + std::to_string(n))));
    }
    for (auto& node : nodes) node->send("q");
    std::size_t lists = 0, lastCount = 0;
    auto running = [&] { return std::any_of(nodes.begin(), nodes.end(), [](auto& node) { return !node->exited(); }); };
    do {
        const ProgramResult listed = inbox({"list", "--format", "json"});
        ASSERT_EQ(listed.status, 0) << listed.errors;
        std::size_t count = 0;
        std::istringstream split(listed.output);
        for (std::string line; std::getline(split, line); ++count) {
            const json object = json::parse(line);
            EXPECT_TRUE(object["readable"] == true || object["file"] == "bad.REQ") << line;
        }
        EXPECT_GE(count, lastCount);
        lastCount = count;
        ++lists;
    } while (running());
    for (auto& node : nodes) EXPECT_EQ(node->waitForExit(), 0) << node->standardError();
    const std::string table = inbox({"list"}).output;  // the header, six, six more, bad.REQ
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 6 + 6 + 1);
    EXPECT_GE(lists, 1u);
}

// By inotify, and by looking every two seconds as on a network share.
TEST_F(InboxTest, WatchTellsEachRequestAsARunStoresIt) {
    for (const bool poll : {false, true}) {
        SCOPED_TRACE(poll ? "--poll" : "inotify");
        std::vector<std::string> arguments = {"--archive", archive_, "watch"};
        if (poll) arguments.push_back("--poll");
        ProgramRun watch(BRIQ_INBOX_BINARY, arguments, board_.path(), kEnvironment);
        ASSERT_TRUE(watch.waitForOutput(kHeader, milliseconds(5000))) << watch.errors();
        // Let it settle on the folder, then a caller on node1 stores a request.
        std::this_thread::sleep_for(milliseconds(100));
        EXPECT_EQ(watch.output(), kHeader);  // what was there before is not told again
        const Answers watched = answersFor(poll ? "Polled" : "Watched");
        PipedRun run(BRIQ_REQ_BINARY, board_.file("node1"));
        run.send(typed(watched) + "q");
        ASSERT_EQ(run.waitForExit(), 0) << run.standardError();
        ASSERT_TRUE(watch.waitForOutput(watched[0], milliseconds(8000))) << watch.output() << watch.errors();

        std::string name;
        for (const auto& entry : fs::directory_iterator(archive_))
            if (entry.is_regular_file() && contentOf(entry.path()) == requestBytes(watched))
                name = entry.path().filename();
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(watch.output(), kHeader + rowOf({name, watched}));

        // A door's run: its request renamed into place, its caller file named just after.
        const std::string door = std::string(poll ? "20261226-090000" : "20261226-080000") + "-000001-bbs-node2-99.REQ";
        write(".door.tmp", requestBytes(answersFor("Node 2")));
        fs::rename(archive_ + "/.door.tmp", archive_ + "/" + door);
        std::this_thread::sleep_for(milliseconds(50));
        write(callerName(door), "format = DOOR.SYS\nnode = 2\ncallerName = Ann Lee\n");
        ASSERT_TRUE(watch.waitForOutput("Ann Lee", milliseconds(8000))) << watch.output();
        EXPECT_EQ(watch.output(), kHeader + rowOf({name, watched}) + rowOf({door, answersFor("Node 2")}));
        watch.stop();
    }
}

}  // namespace
}  // namespace briq::testing
