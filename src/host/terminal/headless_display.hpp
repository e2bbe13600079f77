#pragma once
// The display when there is no terminal to show the page on: the run goes on all the same.

#include "console/ports.hpp"
#include "console/text_screen.hpp"

namespace briq {

class HeadlessDisplay : public Display {
public:
    void present(TextScreen& screen) override { screen.takeBells(); }
    void handBack(TextScreen& screen) override { screen.takeBells(); }
};

}  // namespace briq
