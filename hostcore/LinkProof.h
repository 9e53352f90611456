// What the ad hoc link's greeting proves with: HMAC-SHA-256 (RFC 2104 over
// FIPS 180-4) of a message under the link's secret, and fresh random bytes
// for each greeting's challenge.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using LinkDigest = std::array<uint8_t, 32>;

LinkDigest Sha256(const uint8_t* data, size_t size);
LinkDigest HmacSha256(const std::string& key, const uint8_t* message, size_t size);
// True when the two are equal, in a time that does not depend on where they differ.
bool SameDigest(const uint8_t* a, const uint8_t* b, size_t size);
// `size` bytes from the kernel's random source; false when it gives none.
bool FillRandom(uint8_t* out, size_t size);
