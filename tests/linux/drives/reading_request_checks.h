// The checks every SG_IO request that reads a device's answer must pass,
// shared by the tests of each command built on ReadingRequest.
#pragma once

#include <gtest/gtest.h>
#include <scsi/sg.h>

#include <cstddef>
#include <span>

#include "drives/commands.h"

namespace kelvoran::linux_layer::testing {

// The request sends `cdb` and reads `dataBytes` bytes into `data`, with the
// sense data in `sense` and a time limit. The command block's length is
// each command's own check.
inline void ExpectReadingRequest(const sg_io_hdr_t& request, std::span<const std::uint8_t> cdb, const void* data,
                                 unsigned dataBytes, const SenseBuffer& sense) {
    EXPECT_EQ(request.interface_id, 'S');
    EXPECT_EQ(request.dxfer_direction, SG_DXFER_FROM_DEV);
    EXPECT_EQ(request.cmdp, cdb.data());
    EXPECT_EQ(request.dxfer_len, dataBytes);
    EXPECT_EQ(request.dxferp, data);
    EXPECT_EQ(request.iovec_count, 0);
    EXPECT_EQ(request.sbp, sense.data());
    EXPECT_EQ(request.mx_sb_len, sense.size());
    EXPECT_GT(request.timeout, 0u);
}

}  // namespace kelvoran::linux_layer::testing
