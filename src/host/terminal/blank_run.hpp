#pragma once
// A run of blanks of one background within a row: written as spaces, erased with ECH, or
// erased to the row's end with EL, whichever costs least together with the move and the
// colour change that what follows needs. Erases are tried only where they give the run's
// background (see PaintSetting::mayEraseTo).

#include <string>

#include "host/terminal/cell_writer.hpp"

namespace briq {

struct BlankRun {
    int row;
    int first;           // a changed blank
    int last;            // the last changed cell of the run
    bool reachesRowEnd;  // the run's blanks go on to the row's end
};

// Paints the run by the cheapest way.
void paintBlankRun(const BlankRun& run, SentTerminal& sent, std::string& out,
                   const PaintView& view, const PaintSetting& setting);

}  // namespace briq
