#include "synthesis/synthetic_row_generator.h"

#include "table/errors.h"

namespace tabloom {

class SyntheticRowGenerator::Impl {};

SyntheticRowGenerator::SyntheticRowGenerator(std::vector<ColumnProfile> profiles,
                                             std::optional<std::int32_t> seed,
                                             NameStyle name_style) {
  (void)profiles;
  (void)seed;
  (void)name_style;
}

SyntheticRowGenerator::~SyntheticRowGenerator() = default;

std::unique_ptr<RowSource> SyntheticRowGenerator::GenerateRows(std::int32_t row_count) {
  (void)row_count;
  throw InvalidOperationError("Row generation is not available yet.");
}

}  // namespace tabloom
