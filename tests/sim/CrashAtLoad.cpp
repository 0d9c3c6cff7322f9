// A tweak library that dies while it loads, in whatever process loads it: an
// uncaught exception from its initialiser.
#include <stdexcept>

namespace {

[[maybe_unused]] const int crashed = [] {
    throw std::runtime_error("a tweak that fails at load");
    return 0;
}();

}  // namespace
