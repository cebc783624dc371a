// Saved profiles: the learned profiles of one sheet as pretty-printed JSON
// that a user can read and edit, and the strict loader that turns such a file
// back into profiles for generation.
//
// Layout: an object with "sheet" (the sheet name) and "columns", an array
// with one object per column, in header order. Each column object holds
// "name", "kind" and "display_format" (enumerator names such as
// "SequentialInteger" and "Currency") and the members its kind generates
// from, and nothing else:
//   Boolean            true_ratio (0 to 1)
//   SequentialInteger  integer_min, integer_max, next_sequential_value
//   Integer            integer_min, integer_max
//   Decimal, Currency  decimal_min, decimal_max
//   DateTime           date_min, date_max ("yyyy-mm-dd", or null: measured
//                      from today)
//   Email, UsState, Phone, Address
//                      text_samples
//   Categorical        categories, category_weights; text_samples optional
//   Text               text_samples; categories optional
//   Guid, PersonName, FirstName, LastName
//                      nothing more
// Optional members are written only when they hold something; they are what
// generation falls back on when the main list is empty.
//
// Any column may also hold:
//   role               "id" (the first such column whose kind is
//                      SequentialInteger gives every row its id; other kinds
//                      are made by their kind), "status" (a lone category is
//                      kept) or "none". Without it the header decides, as
//                      the profiler does.
//   number_format      the sample's number format: its code, or a built-in
//                      format's id; width: the sample's column width;
//                      time_step_seconds: the finest step of the sample's
//                      times. Used with --keep-formats.
// A column that continues ids without a sample id is written as the
// SequentialInteger column it generates.
#ifndef TABLOOM_PROFILING_PROFILE_FILE_H_
#define TABLOOM_PROFILING_PROFILE_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "profiling/column_profile.h"
#include "profiling/table_relations.h"
#include "table/excel_table_data.h"

namespace tabloom::ProfileFile {

/// The largest profile file that is read.
inline constexpr std::size_t kMaxFileBytes = 64u << 20;

struct SavedProfiles {
  std::string sheet_name;
  std::vector<ColumnProfile> profiles;
  /// From the optional "relations" member (relations_json.h).
  TableRelations relations;
  /// Parallel to `profiles`: how the sample showed each column (General and
  /// no width where the file says nothing).
  std::vector<SampleColumnLook> column_looks;
};

/// The JSON text of `profiles`, indented by two spaces, ending in a line end.
/// Ranges are written lowest bound first (generation orders them the same
/// way), and date bounds as their day.
/// The sample's look of each column (`column_looks`, parallel to `profiles`)
/// is written beside its members; the relations after the columns, as
/// "relations", when there are any.
std::string ToJson(std::string_view sheet_name, const std::vector<ColumnProfile>& profiles,
                   const std::vector<SampleColumnLook>& column_looks = {},
                   const TableRelations& relations = {});

/// The profiles that `json_text` holds, each with the reason
/// `KindReason::Basis::ProfileFile`. Throws `InvalidOperationError` whose
/// message starts "Profile '<file_name>'" and names, where there is one, the
/// column (position from 1 and name) and the member at fault: invalid JSON
/// (with its line and column), a number token of more than 400 characters, a missing, unknown or
/// repeated member, a value of the wrong type, an unknown kind or display format, a minimum above
/// its maximum, a ratio outside 0 to 1, a negative weight, weights all 0, weights that do not pair
/// with the categories, a date outside 1900-01-01 to 9999-12-31 (the days a spreadsheet shows as
/// dates), a repeated column name, an unusable sheet name, no columns or more than 16,384. Texts
/// from the file are shown cut to 60 characters, with NUL as \x00.
SavedProfiles FromJson(std::string_view json_text, std::string_view file_name);

/// Reads `path` (at most `kMaxFileBytes`) and returns `FromJson` of it, with
/// `path` as the file name in messages. Throws `InvalidOperationError` when
/// the file cannot be read, is too large, or `FromJson` refuses it.
SavedProfiles Load(const std::string& path);

}  // namespace tabloom::ProfileFile

#endif  // TABLOOM_PROFILING_PROFILE_FILE_H_
