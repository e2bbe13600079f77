#pragma once
// The request file BRiQREQ.REQ: the fourteen answers as fifteen CR LF lines, written through
// a 512-byte buffer. An old file of that name is opened without emptying it and is cut only
// at the first write to disk; a file of 512 bytes or less reaches the disk only at close.
// A run that does not close it complete leaves the old content as it was, or nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "form/file_system.hpp"
#include "form/request_answers.hpp"

namespace briq {

// The bytes of the request file for these answers.
std::string requestFileContent(const RequestAnswers& answers);

// One of the fifteen lines: its fixed text (a label, the header, or nothing before a
// comment), then the answer it holds, if any.
struct RequestLineShape {
    std::string_view text;
    std::string RequestAnswers::*answer;
};
std::span<const RequestLineShape> requestLineShapes();

// The answers back from a request file's bytes, for those who receive requests: nothing, and
// what is wrong, unless the bytes are fifteen CR LF lines in the file's layout.
struct ReadRequest {
    std::optional<RequestAnswers> answers;
    std::string fault;  // empty when read
};
ReadRequest readRequestFileContent(std::string_view content);

class RequestFile {
public:
    // Its name as the user knows it; it reaches the file system in upper case.
    static constexpr std::string_view fileName = "BRiQREQ.REQ";
    static constexpr std::size_t bufferSize = 512;

    RequestFile() = default;
    RequestFile(const RequestFile&) = delete;
    RequestFile& operator=(const RequestFile&) = delete;

    // Opens the file in the current directory for writing, creating it empty when missing.
    // Raises 7 when there is no memory for the buffer, and the opening failures of `files`.
    // `files` must outlive the open file.
    void open(FileSystem& files);
    // Lines 1 to 15 into the buffer; only full blocks reach the file here.
    void writeAnswers(const RequestAnswers& answers);
    // Writes out the rest, moves to the end, makes it durable, closes; nothing when not
    // open. Raises 76 when the file can no longer be found by its name. Nothing is left open
    // even when it raises; a file that failed before all of it was written is cut to nothing.
    void close();
    bool isOpen() const { return files_ != nullptr; }
    // Every byte written since the last open; kept after close, for a copy of the request.
    const std::string& content() const { return content_; }

private:
    using Buffer = std::array<std::uint8_t, bufferSize>;

    void writeByte(std::uint8_t byte);
    void writeText(std::string_view text);
    void writeOut();
    // Closes the handle, ignoring its errors, and forgets the file: for a step that failed.
    void giveUp() noexcept;
    // The same for a step that failed while the content was only partly written.
    void discardAndGiveUp() noexcept;
    void release() noexcept;

    FileSystem* files_ = nullptr;
    FileSystem::Handle handle_ = -1;
    std::string path_;  // the full path it was opened by
    std::unique_ptr<Buffer> buffer_;
    std::string content_;
    std::uint16_t count_ = 0;  // bytes held in the buffer, 0 to 512
    bool cutPending_ = false;
};

}  // namespace briq
