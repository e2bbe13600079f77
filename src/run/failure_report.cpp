/*
 * Builds the failure report by joining the number's fixed text, the given line number, the module
 * name and the address in two 16-bit halves.
 */
#include "run/failure_report.hpp"

#include <cstdio>

#include "run/failure.hpp"

namespace briq {

std::string formatAddress(std::uint32_t address) {
    // Nine characters and the terminating null: 0x0012ABCD becomes 0012:ABCD.
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(address >> 16),
                  static_cast<unsigned>(address & 0xFFFF));
    return text;
}

std::string failureReportText(int number, int lineNumber, std::uint32_t address) {
    std::string text = "\n";
    text += failureText(number);
    text += " in line " + std::to_string(lineNumber) + " of module " + kModuleName;
    text += " at address " + formatAddress(address);
    text += "\n";
    return text;
}

}  // namespace briq
