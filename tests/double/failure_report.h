// Where the scripted machine reports what the logic did wrong: a resource
// still held, or one released that it never held. The program that links
// the double chooses the report by linking one implementation: a failed
// test under GoogleTest, an abort under a fuzzer.
#pragma once

#include <string>

namespace kelvoran::testing {

void ReportDoubleFailure(const std::string& what);

}  // namespace kelvoran::testing
