#pragma once
// The text of a failure report, as the bytes to write at the cursor. Line ends are '\n'.

#include <cstdint>
#include <string>

namespace briq {

inline constexpr const char* kModuleName = "BRIQ-REQ";

std::string failureReportText(int number, int lineNumber, std::uint32_t address);

// XXXX:XXXX with capital hex digits.
std::string formatAddress(std::uint32_t address);

}  // namespace briq
