/*
 * Hands out one shared string space whose keep copies the text into an ordinary std::string.
 */
#include "console/heap_string_space.hpp"

namespace briq {

namespace {

class HeapStringSpace : public StringSpace {
public:
    std::string keep(std::string_view text) override { return std::string(text); }
};

}  // namespace

StringSpace& heapStringSpace() {
    static HeapStringSpace space;
    return space;
}

}  // namespace briq
