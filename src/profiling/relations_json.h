// The table's relations in a saved profile: the "relations" member, which a
// user can read, edit or delete piece by piece, and its strict reader.
//
// Layout (every list optional):
//   "computed":     [{"result", "left", "operation" (product, sum,
//                    difference), "right", "decimals" (0 to 9)}]
//   "groups":       [{"columns": [names], "combinations": [[values]],
//                    "weights": [whole numbers]}]; values are texts,
//                    numbers, booleans or null (a blank)
//   "orders":       [{"earlier", "later", "dates" (true: gaps in days),
//                    "tight" (true: later = earlier + a gap; false: later
//                    lifted only when below), "step", "gaps": [numbers >= 0]}]
//   "blanks":       [{"column", "condition", "when": [texts; "" is a
//                    blank condition]}]
//   "correlations": [{"columns": [names], "matrix": [[numbers]]}]
//   "sample_rows":  [16 hexadecimal digits each]: fingerprints of the
//                    sample's rows, which no generated row repeats
#ifndef TABLOOM_PROFILING_RELATIONS_JSON_H_
#define TABLOOM_PROFILING_RELATIONS_JSON_H_

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "profiling/table_relations.h"

namespace tabloom::RelationsJson {

using Json = nlohmann::ordered_json;

/// The "relations" member's value for `relations`.
Json ToJson(const TableRelations& relations);

/// The relations that `value` holds over the columns `column_names`. Throws
/// `InvalidOperationError` with "<lead>, member 'relations'..." naming the
/// list, the entry (from 1) and the member at fault: a member that is
/// missing, unknown or of the wrong type, a column that is not in the
/// profile, a relation of a column with itself, an unknown operation,
/// decimals outside 0 to 9, a negative or non-finite gap or a step that is
/// not above 0, combinations that do not match their columns, weights that
/// do not pair with them or are all 0, a correlation matrix that is not
/// square, symmetric, with a unit diagonal, entries from -1 to 1 and
/// positive definite, a copula over more than 64 columns, a column computed
/// twice or from itself, a second blank rule for a column, a malformed
/// fingerprint.
TableRelations FromJson(const Json& value, const std::vector<std::string>& column_names,
                        std::string_view lead);

}  // namespace tabloom::RelationsJson

#endif  // TABLOOM_PROFILING_RELATIONS_JSON_H_
