#pragma once
// A malformed input file: what is wrong and at which byte, so the art's maker can find it.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace briq::pic {

class InputError : public std::runtime_error {
public:
    InputError(std::size_t offset, const std::string& what)
        : std::runtime_error(what), offset_(offset) {}
    std::size_t offset() const { return offset_; }

private:
    std::size_t offset_;
};

}  // namespace briq::pic
