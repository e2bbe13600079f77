#pragma once
// Numbered failures: the one way a step of the run says it cannot do its work.

#include <cstdint>
#include <source_location>
#include <string_view>

namespace briq {

namespace failure {
inline constexpr int illegalFunctionCall = 5;
inline constexpr int outOfMemory = 7;
inline constexpr int outOfStringSpace = 14;
inline constexpr int deviceFault = 25;
inline constexpr int fileNotFound = 53;
inline constexpr int badFileMode = 54;
inline constexpr int deviceIoError = 57;
inline constexpr int diskFull = 61;
inline constexpr int inputPastEndOfFile = 62;
inline constexpr int badRecordNumber = 63;
inline constexpr int tooManyFiles = 67;
inline constexpr int deviceUnavailable = 68;
inline constexpr int permissionDenied = 70;
inline constexpr int diskNotReady = 71;
inline constexpr int diskMediaError = 72;
inline constexpr int pathFileAccessError = 75;
inline constexpr int pathNotFound = 76;
}  // namespace failure

// The fixed text of a failure number; "Unprintable error" for a number without one.
std::string_view failureText(int number);

// A failure in flight. Thrown by raiseFailure and caught only at the level of the run.
class Failure {
public:
    Failure(int number, std::uint32_t address) : number_(number), address_(address) {}
    int number() const { return number_; }
    // A stable code of the place that raised it, shown as XXXX:XXXX in reports.
    std::uint32_t address() const { return address_; }

private:
    int number_;
    std::uint32_t address_;
};

// Same source place, same code, in every build of the same source.
std::uint32_t placeCode(const std::source_location& where);

[[noreturn]] void raiseFailure(int number,
                               std::source_location where = std::source_location::current());

}  // namespace briq
