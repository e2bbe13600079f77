#include "form/request_file.hpp"

#include <new>
#include <optional>

#include "console/ascii_case.hpp"
#include "run/failure.hpp"

namespace briq {

namespace {

// One line of the file: a fixed text, then an answer (none for the header), then CR LF.
using LineShape = RequestLineShape;

constexpr LineShape kLines[] = {
    {"Artist.................: ", &RequestAnswers::artist},
    {"Bbs Number.............: ", &RequestAnswers::bbsNumber},
    {"Bbs Name...............: ", &RequestAnswers::bbsName},
    {"Affilz.................: ", &RequestAnswers::affiliations},
    {"Ext 1..................: ", &RequestAnswers::ext1},
    {"Ext 2..................: ", &RequestAnswers::ext2},
    {"Ext 3..................: ", &RequestAnswers::ext3},
    {"Sysop(s)...............: ", &RequestAnswers::sysops},
    {"Co-sysop(s)............: ", &RequestAnswers::coSysops},
    {"============comments to artists============", nullptr},
    {"", &RequestAnswers::comment1},
    {"", &RequestAnswers::comment2},
    {"", &RequestAnswers::comment3},
    {"", &RequestAnswers::comment4},
    {"", &RequestAnswers::comment5},
};

constexpr std::string_view kLineEnd = "\r\n";

// Hands the file's pieces to `sink` in order; the one place that knows the file's layout.
template <typename Sink>
void forEachPiece(const RequestAnswers& answers, Sink&& sink) {
    for (const LineShape& line : kLines) {
        sink(line.text);
        if (line.answer) sink(std::string_view(answers.*line.answer));
        sink(kLineEnd);
    }
}

FileSystem::Handle openOrCreate(FileSystem& files, const std::string& path) {
    if (auto handle = files.openExistingForWriting(path)) return *handle;
    files.createEmpty(path);
    if (auto handle = files.openExistingForWriting(path)) return *handle;
    raiseFailure(failure::pathNotFound);  // created, yet gone: a dangling link, say
}

}  // namespace

std::string requestFileContent(const RequestAnswers& answers) {
    std::string content;
    forEachPiece(answers, [&content](std::string_view piece) { content += piece; });
    return content;
}

std::span<const RequestLineShape> requestLineShapes() { return kLines; }

ReadRequest readRequestFileContent(std::string_view content) {
    auto fault = [](std::string text) { return ReadRequest{std::nullopt, std::move(text)}; };
    RequestAnswers answers;
    std::size_t number = 0;
    for (const LineShape& line : kLines) {
        ++number;
        const std::size_t end = content.find(kLineEnd);
        if (end == std::string_view::npos)
            return fault("line " + std::to_string(number) + " of 15 is missing or has no CR LF");
        const std::string_view text = content.substr(0, end);
        content.remove_prefix(end + kLineEnd.size());
        if (!text.starts_with(line.text))
            return fault("line " + std::to_string(number) + " does not begin with \"" + std::string(line.text) + "\"");
        if (line.answer != nullptr) answers.*line.answer = text.substr(line.text.size());
        else if (text.size() != line.text.size())
            return fault("line " + std::to_string(number) + " holds more than the header");
    }
    if (!content.empty()) return fault("more than fifteen lines");
    return {std::move(answers), {}};
}

void RequestFile::open(FileSystem& files) {
    std::string path;
    try {
        path = files.currentDirectory();
        if (path.empty() || path.back() != '/') path += '/';
        path += ascii::upperCase(fileName);
    } catch (const std::bad_alloc&) {
        raiseFailure(failure::outOfMemory);
    }
    FileSystem::Handle handle = openOrCreate(files, path);
    files_ = &files;
    handle_ = handle;
    try {
        buffer_ = std::make_unique<Buffer>();
        path_ = std::move(path);
        content_.clear();
    } catch (const std::bad_alloc&) {
        giveUp();
        raiseFailure(failure::outOfMemory);
    }
    count_ = 0;
    cutPending_ = true;
}

void RequestFile::writeAnswers(const RequestAnswers& answers) {
    forEachPiece(answers, [this](std::string_view piece) { writeText(piece); });
}

void RequestFile::close() {
    if (!isOpen()) return;
    writeOut();
    try {
        files_->seekToEnd(handle_);
        files_->syncToDisk(handle_);
        files_->checkStillAtPath(handle_, path_);
    } catch (const Failure&) {
        giveUp();  // all of the request is in it: nothing to take back
        throw;
    }
    FileSystem& files = *files_;
    FileSystem::Handle handle = handle_;
    release();
    files.close(handle);
}

void RequestFile::writeByte(std::uint8_t byte) {
    if (count_ == bufferSize) writeOut();
    (*buffer_)[count_++] = byte;
}

void RequestFile::writeText(std::string_view text) {
    for (char c : text) writeByte(static_cast<std::uint8_t>(c));
    try {
        content_ += text;
    } catch (const std::bad_alloc&) {
        discardAndGiveUp();
        raiseFailure(failure::outOfMemory);
    }
}

void RequestFile::writeOut() {
    // After a refused or short write the file is given up at once, so the end of the run
    // finds nothing left to close; what reached it is taken back, since part of a request
    // at the name would pass for all of it.
    try {
        if (cutPending_) {
            files_->cutAt(handle_, 0);  // the write position: nothing has been written yet
            cutPending_ = false;
        }
        if (count_ != 0) {
            files_->write(handle_, std::span<const std::uint8_t>(buffer_->data(), count_));
            count_ = 0;
        }
    } catch (const Failure&) {
        discardAndGiveUp();
        throw;
    }
}

void RequestFile::discardAndGiveUp() noexcept {
    // Before the first cut nothing of the old content has gone: it is left as it was.
    if (!cutPending_) files_->discard(handle_);
    giveUp();
}

void RequestFile::giveUp() noexcept {
    try {
        files_->close(handle_);
    } catch (...) {
        // The file is given up either way; the failure that led here is the one to report.
    }
    release();
}

void RequestFile::release() noexcept {
    files_ = nullptr;
    handle_ = -1;
    path_.clear();
    buffer_.reset();
    count_ = 0;
    cutPending_ = false;
}

}  // namespace briq
