#pragma once
// SHA-256 digests of content, as 64 lowercase hexadecimal digits.

#include <string>

class CarFinalStateData;

namespace qv {

// Digest of the file's bytes. Throws std::runtime_error when the file cannot be opened.
std::string fileSha256(const std::string& path);

// Digest of the part paths of a car's final state, independent of their order.
std::string carPartsDigest(const CarFinalStateData& finalState);

}  // namespace qv
