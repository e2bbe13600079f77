/*
 * Looks up the fixed text of a failure number and throws numbered failures. raiseFailure turns the
 * source location into a hash through placeCode and throws it with the number; the text is left to
 * failureText.
 */
#include "run/failure.hpp"

#include <array>
#include <utility>

namespace briq {

namespace {

// The size must equal the number of rows: a spare slot would hold number 0 and an empty text,
// which failureText(0) would then return.
constexpr std::array<std::pair<int, std::string_view>, 17> kTexts{{
    {failure::illegalFunctionCall, "Illegal function call"},
    {failure::outOfMemory, "Out of memory"},
    {failure::outOfStringSpace, "Out of string space"},
    {failure::deviceFault, "Device fault"},
    {failure::fileNotFound, "File not found"},
    {failure::badFileMode, "Bad file mode"},
    {failure::deviceIoError, "Device I/O error"},
    {failure::diskFull, "Disk full"},
    {failure::inputPastEndOfFile, "Input past end of file"},
    {failure::badRecordNumber, "Bad record number"},
    {failure::tooManyFiles, "Too many files"},
    {failure::deviceUnavailable, "Device unavailable"},
    {failure::permissionDenied, "Permission denied"},
    {failure::diskNotReady, "Disk not ready"},
    {failure::diskMediaError, "Disk-media error"},
    {failure::pathFileAccessError, "Path/File access error"},
    {failure::pathNotFound, "Path not found"},
}};

}  // namespace

std::string_view failureText(int number) {
    for (const auto& [n, text] : kTexts)
        if (n == number) return text;
    return "Unprintable error";
}

std::uint32_t placeCode(const std::source_location& where) {
    // FNV-1a over the file's base name and the line: independent of the build directory.
    std::string_view file = where.file_name();
    if (auto slash = file.find_last_of('/'); slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    std::uint32_t hash = 2166136261u;
    auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (char c : file) mix(static_cast<unsigned char>(c));
    for (std::uint32_t line = where.line(); line != 0; line >>= 8) mix(line & 0xFF);
    return hash;
}

// The default location is evaluated at the call, so the code marks the caller's line, not this
// one.
void raiseFailure(int number, std::source_location where) {
    throw Failure(number, placeCode(where));
}

}  // namespace briq
