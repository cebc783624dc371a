// Free text for `Text` columns (and lone or missing categories): one of the
// column's samples imitated in shape and tied to the row through its row id.
// Digit codes keep their width and end in the row id; letter-and-digit codes
// keep their pattern; a word gets the row id appended; a phrase becomes its
// first word and the row id; anything else a cleaned token, the row id and a
// random two-digit number.
#ifndef TABLOOM_SYNTHESIS_FREE_TEXT_GENERATOR_H_
#define TABLOOM_SYNTHESIS_FREE_TEXT_GENERATOR_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "synthesis/random_generator.h"

namespace tabloom::FreeTextGenerator {

/// The shapes of a column's free text, worked out once from its samples and
/// its name, so that a cell only draws and fills in.
///
/// A cell picks a sample by a draw in [0, samples.size()) when there are
/// samples, else takes `column_name`; a blank base falls back to
/// `column_name`, then to "value". The trimmed base then decides the shape:
/// - decimal digits only: its length (1 to 12) in ASCII digits, the row id's
///   digits at the right, random digits drawn right to left before them, and
///   a leading "0" redrawn as 1 to 9 unless the sample starts with "0";
/// - ASCII letters only: the text followed by the row id;
/// - ASCII letters and digits: each letter drawn anew in its case, each digit
///   the row id's next digit from the left, then random digits;
/// - holding a space: `SanitizeToken` of its first word, " " and the row id;
/// - otherwise: `SanitizeToken` of it (or of `column_name`, or "value"), "_",
///   the row id, "_" and a number drawn in [10, 99).
class Shapes {
 public:
  Shapes(const std::vector<std::string_view>& samples, std::string_view column_name);

  /// The value of the cell of the row with `row_id`. Never throws but for
  /// lack of memory.
  std::string Generate(RandomGenerator& random, std::int64_t row_id) const;

 private:
  enum class Form : std::uint8_t { DigitCode, Word, Code, Phrase, Tagged };
  struct Shape {
    Form form = Form::Tagged;
    // DigitCode: the width; whether a leading "0" may stay.
    std::size_t width = 0;
    bool keeps_leading_zero = false;
    // Word and Phrase: what precedes the row id; Code: the pattern; Tagged:
    // the token and "_".
    std::string text;
  };

  // The shape of a non-blank base text.
  static Shape ShapeOf(std::string_view base, std::string_view column_name);

  // The distinct shapes, the column name's first; each sample's shape is an
  // index into them, so samples that repeat one stored text share a shape.
  std::vector<Shape> shapes_;
  std::vector<std::uint32_t> sample_shapes_;
};

/// `Shapes(samples, column_name).Generate(random, row_id)`.
std::string Generate(RandomGenerator& random, const std::vector<std::string_view>& samples,
                     std::string_view column_name, std::int64_t row_id);

/// `text` with only its letters and decimal digits (any script, within the
/// Basic Multilingual Plane) kept; possibly empty.
std::string SanitizeToken(std::string_view text);

}  // namespace tabloom::FreeTextGenerator

#endif  // TABLOOM_SYNTHESIS_FREE_TEXT_GENERATOR_H_
