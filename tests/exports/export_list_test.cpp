// The export list is what the module-definition file, the version script and
// every export check are written from, so a name dropped, added or misspelt
// there would pass them all; the documented names are stated here instead.
#include "kelvoran/export_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvoran {
namespace {

TEST(ExportList, NamesExactlyTheNineDocumentedExports) {
    const std::vector<std::string> listed(std::begin(kExportNames), std::end(kExportNames));
    EXPECT_EQ(listed,
              (std::vector<std::string>{"GetAdapterInfo", "GetAdapterNum", "GetCPUInfo", "GetCurUserName",
                                        "GetHardDiskInfo", "GetHardDiskNum", "GetHostName", "GetIP", "GetMemoryInfo"}));
}

}  // namespace
}  // namespace kelvoran
