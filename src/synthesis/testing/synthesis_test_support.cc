/*
 * Builds a profile with no extra changes and the value stream of block zero of a seeded run.
 */
#include "synthesis/testing/synthesis_test_support.h"

namespace tabloom {

ColumnProfile Profile(std::string name, ColumnDataKind kind) {
  return Profile(std::move(name), kind, [](Members&) {});
}

RandomGenerator SeededRandom(std::int32_t seed) {
  return RandomGenerator::ForBlock(RandomGenerator::RunSeed(seed), 0,
                                   RandomGenerator::Stream::Values);
}

}  // namespace tabloom
