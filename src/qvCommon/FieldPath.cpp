#include "qvCommon/FieldPath.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace qv {

namespace {

bool numbersMatch(FieldPath::const_iterator steps, std::initializer_list<int32_t> fieldNumbers) {
  return std::equal(fieldNumbers.begin(), fieldNumbers.end(), steps,
                    [](int32_t number, const FieldPathStep& step) { return step.fieldNumber == number; });
}

void putLittleEndian(uint8_t* out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<uint8_t>(bits >> (8 * i));
  }
}

}  // namespace

bool startsWith(const FieldPath& path, const FieldPath& prefix) {
  return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

bool endsWith(const FieldPath& path, const FieldPath& suffix) {
  return path.size() >= suffix.size() && std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<std::ptrdiff_t>(suffix.size()));
}

bool startsWith(const FieldPath& path, std::initializer_list<int32_t> fieldNumbers) {
  return path.size() >= fieldNumbers.size() && numbersMatch(path.begin(), fieldNumbers);
}

bool endsWith(const FieldPath& path, std::initializer_list<int32_t> fieldNumbers) {
  return path.size() >= fieldNumbers.size() &&
         numbersMatch(path.end() - static_cast<std::ptrdiff_t>(fieldNumbers.size()), fieldNumbers);
}

bool equalsFieldNumbers(const FieldPath& path, std::initializer_list<int32_t> fieldNumbers) {
  return path.size() == fieldNumbers.size() && numbersMatch(path.begin(), fieldNumbers);
}

bool frontEquals(const FieldPath& path, const FieldPathStep& step) { return !path.empty() && path.front() == step; }

bool backEquals(const FieldPath& path, const FieldPathStep& step) { return !path.empty() && path.back() == step; }

FieldPath operator+(const FieldPath& path, const FieldPathStep& step) {
  FieldPath result = path;
  result += step;
  return result;
}

FieldPath operator+(const FieldPath& path, const FieldPath& tail) {
  FieldPath result = path;
  result += tail;
  return result;
}

FieldPath& operator+=(FieldPath& path, const FieldPathStep& step) {
  path.push_back(step);
  return path;
}

FieldPath& operator+=(FieldPath& path, const FieldPath& tail) {
  path.insert(path.end(), tail.begin(), tail.end());
  return path;
}

uint32_t fieldPathId(const FieldPath& path, uint32_t seed) {
  uLong crc = seed;
  for (const FieldPathStep& step : path) {
    std::array<uint8_t, 8> bytes{};
    putLittleEndian(bytes.data(), step.fieldNumber);
    putLittleEndian(bytes.data() + 4, step.index);
    crc = crc32(crc, bytes.data(), static_cast<uInt>(bytes.size()));
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace qv
