#pragma once
// Addresses of messages nested in a root message, as (field number, element index) steps.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qv {

struct FieldPathStep {
  int32_t fieldNumber = 0;
  int32_t index = -1;  // element of a repeated field; ignored for singular fields

  friend bool operator==(const FieldPathStep&, const FieldPathStep&) = default;
};

using FieldPath = std::vector<FieldPathStep>;

// Equality and inequality of two paths come from std::vector.
bool startsWith(const FieldPath& path, const FieldPath& prefix);
bool endsWith(const FieldPath& path, const FieldPath& suffix);

// The same tests, comparing only field numbers.
bool startsWith(const FieldPath& path, std::initializer_list<int32_t> fieldNumbers);
bool endsWith(const FieldPath& path, std::initializer_list<int32_t> fieldNumbers);
bool equalsFieldNumbers(const FieldPath& path, std::initializer_list<int32_t> fieldNumbers);

bool frontEquals(const FieldPath& path, const FieldPathStep& step);
bool backEquals(const FieldPath& path, const FieldPathStep& step);

FieldPath operator+(const FieldPath& path, const FieldPathStep& step);
FieldPath operator+(const FieldPath& path, const FieldPath& tail);
FieldPath& operator+=(FieldPath& path, const FieldPathStep& step);
FieldPath& operator+=(FieldPath& path, const FieldPath& tail);

// CRC-32 (zlib's) over the steps, each as little-endian field number then index, continued
// from the seed. The empty path gives the seed.
uint32_t fieldPathId(const FieldPath& path, uint32_t seed = 0);

}  // namespace qv
