#pragma once
// The ways of moving and erasing a terminal has, read from its terminfo entry the way the
// program reads them, so that the bound prices the same ways the program may use.

#include <string>

#include "paint_bound.hpp"

namespace briq::bench {

// From the entry of `term`; all off but absolute moves when there is none. A door's caller
// (raw code page 437) has an ANSI-BBS terminal, which also takes BS and CR as moves and has
// relative moves and erase in line (in the pen's colours), whatever the entry says.
BoundWays boundWaysFor(const std::string& term, bool door);

// "rel cha bs cr lf ech el bce" with the missing ones left out, for the reports.
std::string describe(const BoundWays& ways);

}  // namespace briq::bench
