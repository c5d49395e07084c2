// The edge between the library and its host. Whatever goes wrong inside a
// call, an allocation that throws included, ends there: the host receives
// the call's absence (nothing more written, a count of 0, an empty string)
// and never an exception, which would unwind through frames the library
// does not own, possibly built by another compiler.
#pragma once

#include <type_traits>

namespace kelvoran {

// Runs one export's work. On any exception the result is the value-made
// absence of its type: nothing for a record export, 0 for a count, an
// empty std::string (whose construction allocates nothing and cannot
// throw). Everything the work acquired is released as the exception
// unwinds through its owners.
template <typename Work>
std::invoke_result_t<Work> AtBoundary(Work&& work) noexcept {
    using Result = std::invoke_result_t<Work>;
    static_assert(std::is_nothrow_default_constructible_v<Result> || std::is_void_v<Result>);
    try {
        return work();
    } catch (...) {
        return Result();
    }
}

}  // namespace kelvoran
