// What the zip, web-disk and Debian writers share: little-endian numbers and zlib's deflate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pack {

void put16(std::vector<std::uint8_t>& out, std::uint32_t value);
void put32(std::vector<std::uint8_t>& out, std::uint32_t value);

// zlib's deflate at its best compression; windowBits as zlib takes them (negative: raw deflate,
// above 15: gzip with a header of no name or time). Empty when zlib fails.
std::vector<std::uint8_t> compressed(const std::uint8_t* data, std::size_t size, int windowBits);

}  // namespace pack
