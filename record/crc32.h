// CRC-32 (IEEE 802.3 polynomial), for header and undo checksums.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brax {

uint32_t crc32(const void* data, size_t n, uint32_t crc = 0);

}  // namespace brax
