/*
 * Writes column profiles to a JSON profile file and reads such files back, checking every part.
 * ToJson turns each profile into an ordered object holding name, kind, display format, a role when
 * needed, the members its kind uses, any learned patterns and the sample's look. Load reads the
 * file within a size cap. FromJson then checks the length of number tokens, parses with a callback
 * that refuses deep nesting and repeated keys, and hands the tree to Loader, which checks each
 * member and reports the file, column and member in an InvalidOperationError. KindMembers is the
 * one table both directions consult, so whatever is written for a kind is what the loader accepts
 * for it.
 */
#include "profiling/profile_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "profiling/column_header_hints.h"
#include "profiling/learned_patterns.h"
#include "profiling/pattern_json.h"
#include "profiling/relations_json.h"
#include "table/errors.h"
#include "table/excel_table_data.h"
#include "table/unicode_text.h"

namespace tabloom::ProfileFile {
namespace {

// Keeps the members in the order they are written, so that a saved file
// reads name, kind, format, then the learned values.
using Json = nlohmann::ordered_json;
using Members = ColumnProfile::Members;

// The layout is three levels deep; anything much deeper is not a profile.
constexpr int kMaxDepth = 16;
// The longest number format code a workbook may hold, and the largest id of
// a built-in number format.
constexpr std::size_t kMaxFormatCodeBytes = 255;
// ReadLook accepts a built-in format id only from 0 up to this value; its error message spells out
// the same range and must change with it.
constexpr std::int64_t kMaxBuiltInFormatId = 163;
// The longest number token read: a double needs at most 24 characters, a
// whole number 20; the rest leaves room for zeros a hand edit may add.
constexpr std::size_t kMaxNumberChars = 400;
// How much of a text from the file a message repeats.
constexpr std::size_t kShownUnits = 60;

// The member keys of a column object. Writing and reading use the same constants, so renaming one
// changes the file format both ways.
constexpr std::string_view kName = "name";
constexpr std::string_view kKind = "kind";
constexpr std::string_view kDisplayFormat = "display_format";
constexpr std::string_view kTrueRatio = "true_ratio";
constexpr std::string_view kIntegerMin = "integer_min";
constexpr std::string_view kIntegerMax = "integer_max";
constexpr std::string_view kNextSequentialValue = "next_sequential_value";
constexpr std::string_view kDecimalMin = "decimal_min";
constexpr std::string_view kDecimalMax = "decimal_max";
constexpr std::string_view kDateMin = "date_min";
constexpr std::string_view kDateMax = "date_max";
constexpr std::string_view kCategories = "categories";
constexpr std::string_view kCategoryWeights = "category_weights";
constexpr std::string_view kTextSamples = "text_samples";
// What --keep-patterns learned; any kind may hold it.
constexpr std::string_view kPatterns = "patterns";
// These keys are not in kAllMembers: Loader::Column handles role, patterns and the three look
// members by name before it checks members against the kind.
constexpr std::string_view kRole = "role";
constexpr std::string_view kNumberFormat = "number_format";
constexpr std::string_view kWidth = "width";
constexpr std::string_view kTimeStepSeconds = "time_step_seconds";

// Used only to tell 'is not used by the kind' apart from 'unknown member' in an error. A new kind
// member must be listed here too, or a misplaced one is reported as unknown.
constexpr std::string_view kAllMembers[] = {kName,
                                            kKind,
                                            kDisplayFormat,
                                            kTrueRatio,
                                            kIntegerMin,
                                            kIntegerMax,
                                            kNextSequentialValue,
                                            kDecimalMin,
                                            kDecimalMax,
                                            kDateMin,
                                            kDateMax,
                                            kCategories,
                                            kCategoryWeights,
                                            kTextSamples};

// `optional` lets the loader accept the member's absence and lets the writer leave it out when its
// list is empty.
struct KindMember {
  std::string_view name;
  bool optional;
};

// The members that generation reads for `kind`, beyond name, kind and format.
std::vector<KindMember> KindMembers(ColumnDataKind kind) {
  // The switch has no default, so a compiler that warns on unhandled enumerators flags a new kind
  // here. The return after the switch covers a value outside the enumerators.
  switch (kind) {
    case ColumnDataKind::Boolean: return {{kTrueRatio, false}};
    case ColumnDataKind::SequentialInteger:
      return {{kIntegerMin, false}, {kIntegerMax, false}, {kNextSequentialValue, false}};
    case ColumnDataKind::Integer: return {{kIntegerMin, false}, {kIntegerMax, false}};
    case ColumnDataKind::Decimal:
    case ColumnDataKind::Currency: return {{kDecimalMin, false}, {kDecimalMax, false}};
    case ColumnDataKind::DateTime: return {{kDateMin, false}, {kDateMax, false}};
    case ColumnDataKind::Email:
    case ColumnDataKind::UsState:
    case ColumnDataKind::Phone:
    case ColumnDataKind::Address: return {{kTextSamples, false}};
    case ColumnDataKind::Categorical:
      // Categorical needs both lists, and CheckTogether later requires them to be the same length;
      // text samples may be left out.
      return {{kCategories, false}, {kCategoryWeights, false}, {kTextSamples, true}};
    case ColumnDataKind::Text: return {{kTextSamples, false}, {kCategories, true}};
    case ColumnDataKind::Guid:
    case ColumnDataKind::PersonName:
    case ColumnDataKind::FirstName:
    case ColumnDataKind::LastName: return {};
  }
  return {};
}

// Kind and KindName use this list to read a kind and to list the valid names in an error. A kind
// missing from it could be written but not read back.
constexpr ColumnDataKind kAllKinds[] = {
    ColumnDataKind::Boolean,     ColumnDataKind::SequentialInteger,
    ColumnDataKind::Integer,     ColumnDataKind::Decimal,
    ColumnDataKind::Currency,    ColumnDataKind::DateTime,
    ColumnDataKind::Guid,        ColumnDataKind::Email,
    ColumnDataKind::Categorical, ColumnDataKind::PersonName,
    ColumnDataKind::FirstName,   ColumnDataKind::LastName,
    ColumnDataKind::UsState,     ColumnDataKind::Phone,
    ColumnDataKind::Address,     ColumnDataKind::Text};

// The same for display formats. Format's error message spells out these four names by hand, so
// adding one means updating both places.
constexpr NumberDisplayFormat kAllFormats[] = {
    NumberDisplayFormat::General, NumberDisplayFormat::Integer, NumberDisplayFormat::Currency,
    NumberDisplayFormat::Date};

// An unset date is written as JSON null, which Loader::Date reads back as an unset DateTime.
Json DateJson(DateTime date) {
  return date.IsUnset() ? Json(nullptr) : Json(date.ToIsoDateString());
}

// How the sample showed the column, for --keep-formats: written only where
// it differs from the defaults.
void AddLook(const SampleColumnLook& look, Json& column) {
  // A General format writes nothing. Otherwise a custom code is written as a text and a built-in
  // id as a number, which is how ReadLook tells the two apart on reading.
  if (!look.number_format.IsGeneral()) {
    if (look.number_format.custom_code.empty()) {
      column[kNumberFormat] = look.number_format.builtin_id;
    } else {
      column[kNumberFormat] = look.number_format.custom_code;
    }
  }
  if (look.width) column[kWidth] = *look.width;
  if (look.time_step_seconds) column[kTimeStepSeconds] = *look.time_step_seconds;
}

// `continues_ids`: the column gives every row its id.
Json ColumnJson(const ColumnProfile& source, bool continues_ids) {
  // Works on a copy, so the id override below never changes the caller's profile.
  ColumnProfile profile = source;
  // A column that continues ids without a sample id (its cells were empty)
  // is saved as the id sequence it generates, so that the file reads back
  // as a column whose kind continues ids.
  if (continues_ids && profile.Kind() != ColumnDataKind::SequentialInteger) {
    // min and max are both 0, which passes the loader's min ≤ max check. The next value comes from
    // IdColumnStart(source), so reading the file back continues the ids from the same place.
    profile = profile.With([&](Members& m) {
      m.kind = ColumnDataKind::SequentialInteger;
      m.integer_min = 0;
      m.integer_max = 0;
      m.next_sequential_value = IdColumnStart(source);
    });
  }
  Json column = Json::object();
  column[kName] = profile.ColumnName();
  column[kKind] = KindName(profile.Kind());
  column[kDisplayFormat] = DisplayFormatName(profile.DisplayFormat());
  // Written where it means something, and wherever the header alone would
  // judge it otherwise, so that it always reads back as it was.
  if (profile.Role() != ColumnRole::None ||
      ColumnHeaderHints::HeaderRole(profile.ColumnName()) != ColumnRole::None) {
    // Take a column whose header HeaderRole judges to be an id but whose role is None: it is
    // written with role 'none'. Left out, the loader would fall back to the header's role.
    column[kRole] = RoleName(profile.Role());
  }
  for (const KindMember& member : KindMembers(profile.Kind())) {
    const std::string_view name = member.name;
    if (name == kTrueRatio) {
      column[name] = profile.TrueRatio();
    } else if (name == kIntegerMin) {
      // Writes the lesser of the two values as the minimum and the greater as the maximum, so a
      // profile with its bounds reversed still passes CheckTogether when it is loaded again.
      column[name] = std::min(profile.IntegerMin(), profile.IntegerMax());
    } else if (name == kIntegerMax) {
      column[name] = std::max(profile.IntegerMin(), profile.IntegerMax());
    } else if (name == kNextSequentialValue) {
      column[name] = profile.NextSequentialValue();
    } else if (name == kDecimalMin) {
      column[name] = std::min(profile.DecimalMin(), profile.DecimalMax());
    } else if (name == kDecimalMax) {
      column[name] = std::max(profile.DecimalMin(), profile.DecimalMax());
    } else if (name == kDateMin || name == kDateMax) {
      DateTime min = profile.DateMin();
      DateTime max = profile.DateMax();
      // An unset bound stays unset wherever it is; set bounds are ordered.
      if (!min.IsUnset() && !max.IsUnset() && max < min) std::swap(min, max);
      // Example: a set min of 2024-05-01 and a set max of 2024-01-01 are written swapped. A null
      // bound is written as null in its own place.
      column[name] = DateJson(name == kDateMin ? min : max);
    } else if (name == kCategories) {
      // Categories are optional only for Text, where an empty list is left out. For Categorical
      // they are always written, even when empty.
      if (!member.optional || !profile.Categories().empty()) column[name] = profile.Categories();
    } else if (name == kCategoryWeights) {
      // Weights are written whenever the kind lists them, so they always sit beside the categories
      // they weigh.
      column[name] = profile.CategoryWeights();
    } else if (name == kTextSamples) {
      if (!member.optional || !profile.TextSamples().empty()) {
        column[name] = profile.TextSamples();
      }
    }
  }
  // Patterns are written for any kind, whenever learning attached them.
  if (profile.Patterns() != nullptr) column[kPatterns] = LearnedPatternsToJson(*profile.Patterns());
  return column;
}

bool IsLookMember(std::string_view name) {
  return name == kNumberFormat || name == kWidth || name == kTimeStepSeconds;
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  quoted += text;
  quoted += '\'';
  return quoted;
}

// A text from the file as a message shows it: quoted, cut after
// `kShownUnits` characters, and with NUL written as \x00, since a message
// ends at its first NUL.
std::string QuotedFromFile(std::string_view text) {
  // TruncateUtf16 keeps at most 60 UTF-16 units. When it cuts, "..." marks the cut inside the
  // quotes.
  const std::string_view cut = TruncateUtf16(text, kShownUnits);
  std::string quoted = "'";
  for (const char c : cut) {
    if (c == '\0') {
      quoted += "\\x00";
    } else {
      quoted += c;
    }
  }
  if (cut.size() < text.size()) quoted += "...";
  return quoted + "'";
}

// Refuses a number token longer than any number needs before the parser
// sees it: converting millions of digits takes the JSON library minutes.
void CheckNumberLengths(std::string_view text, const std::function<void(std::string)>& fail) {
  // The scan tracks whether it is inside a JSON string and whether the last character was a
  // backslash, so digits inside texts and escaped quotes never count as part of a number.
  bool in_string = false;
  bool escaped = false;
  std::size_t run = 0;
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    // The scan treats e and E as number characters, so "true" adds to a run of length 1 and the
    // run then resets; only an unbroken run can exceed the limit.
    const bool number_char =
        (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    if (number_char) {
      if (++run > kMaxNumberChars) {
        // The column is 1-based and counts bytes from the run's first character. For a run
        // starting at index 5 on the first line, the failure comes at i = 405, and 405 + 1 − 401 −
        // 0 + 1 = 6.
        fail("a number at line " + std::to_string(line) + ", column " +
             std::to_string(i + 1 - run - line_start + 1) + " is longer than " +
             std::to_string(kMaxNumberChars) + " characters.");
      }
      continue;
    }
    run = 0;
    if (c == '"') in_string = true;
    // Newlines outside strings move the line count on. A newline inside a string is a JSON error
    // the parser reports anyway.
    if (c == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
}

// Reads one parsed file, naming the place of every fault.
class Loader {
 public:
  explicit Loader(std::string_view file_name) : file_name_(file_name) {}

  // Checks the top-level members before reading any of them, so a misspelled key is reported as
  // unknown rather than as a missing 'sheet' or 'columns'.
  SavedProfiles Load(const Json& root) {
    if (!root.is_object()) Fail("", "must hold one JSON object.");
    for (const auto& item : root.items()) {
      if (item.key() != "sheet" && item.key() != "columns" && item.key() != "relations") {
        Fail(Member(item.key()), "unknown member.");
      }
    }
    SavedProfiles result;
    result.sheet_name = SheetName(Required(root, "sheet", ""));
    const Json& columns = Required(root, "columns", "");
    if (!columns.is_array()) Fail(Member("columns"), "must be a list of columns.");
    if (columns.empty()) Fail(Member("columns"), "holds no column.");
    if (columns.size() > kMaxSheetColumns) {
      Fail(Member("columns"), "holds more than " + std::to_string(kMaxSheetColumns) + " columns.");
    }
    std::unordered_map<std::string, std::size_t> position_of;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // The look for column i is added before the column is read, so column_looks stays
      // index-aligned with profiles. The reference is used only within this one call.
      ColumnProfile profile = Column(columns[i], i + 1, result.column_looks.emplace_back());
      // Names are compared byte for byte, so 'Amount' and 'amount' are different columns. The
      // error names the earlier column by its 1-based position.
      const auto [it, inserted] = position_of.try_emplace(profile.ColumnName(), i + 1);
      if (!inserted) {
        Fail(column_ + Member(kName),
             "repeats the name of column " + std::to_string(it->second) + ".");
      }
      result.profiles.push_back(std::move(profile));
    }
    if (const auto relations = root.find("relations"); relations != root.end()) {
      std::vector<std::string> names;
      for (const ColumnProfile& profile : result.profiles) names.push_back(profile.ColumnName());
      // Relations are checked against the column names in file order, after every column has
      // loaded.
      result.relations =
          RelationsJson::FromJson(*relations, names, "Profile " + Quoted(file_name_));
    }
    return result;
  }

  // `where` starts with ", ..." or is empty, giving messages such as "Profile 'p.json', column 2
  // ('Amount'), member 'kind': must be a text."
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw InvalidOperationError("Profile " + Quoted(file_name_) + where + ": " + what);
  }

 private:
  static std::string Member(std::string_view name) { return ", member " + QuotedFromFile(name); }

  // Returns a reference into `object`, so the value lives only as long as the parsed tree.
  const Json& Required(const Json& object, std::string_view name, const std::string& where) {
    const auto it = object.find(name);
    if (it == object.end()) Fail(where + Member(name), "missing.");
    return *it;
  }

  std::string SheetName(const Json& value) {
    if (!value.is_string()) Fail(Member("sheet"), "must be a text.");
    const std::string& name = value.get_ref<const std::string&>();
    if (IsBlank(name)) Fail(Member("sheet"), "must not be empty.");
    // The characters a worksheet name cannot hold.
    if (name.find_first_of("[]:*?/\\") != std::string::npos) {
      Fail(Member("sheet"), "must not contain any of [ ] : * ? / \\.");
    }
    return name;
  }

  ColumnProfile Column(const Json& column, std::size_t position, SampleColumnLook& look) {
    // column_ is set here and used by every Fail until the next column replaces it. The name is
    // added once it is known to be a text.
    column_ = ", column " + std::to_string(position);
    if (!column.is_object()) Fail(column_, "must be an object.");
    const Json& name_json = Required(column, kName, column_);
    if (!name_json.is_string()) Fail(column_ + Member(kName), "must be a text.");
    Members m;
    m.column_name = name_json.get<std::string>();
    column_ += " (" + QuotedFromFile(m.column_name) + ")";
    m.kind = Kind(Required(column, kKind, column_));
    m.display_format = Format(Required(column, kDisplayFormat, column_));
    m.kind_reason = KindReason{KindReason::Basis::ProfileFile, "profile file"};
    // Files saved before roles were kept judge them by the header, as the
    // profiler does.
    const auto role = column.find(kRole);
    // A role member that is present is read strictly. One that is absent is judged from the
    // header.
    m.role = role == column.end() ? ColumnHeaderHints::HeaderRole(m.column_name) : Role(*role);
    // The kind rules: a column continues ids only when its kind makes them.
    if (m.role == ColumnRole::Id && m.kind != ColumnDataKind::SequentialInteger) {
      m.role = ColumnRole::None;
    }

    const std::vector<KindMember> members = KindMembers(m.kind);
    // The first pass rejects stray members before any value is read, so an unknown key is reported
    // even when a value the kind needs is also bad.
    for (const auto& item : column.items()) {
      const std::string& key = item.key();
      if (key == kName || key == kKind || key == kDisplayFormat || key == kRole ||
          key == kPatterns) {
        continue;
      }
      if (IsLookMember(key)) {
        ReadLook(key, item.value(), look);
        continue;
      }
      const bool used = std::any_of(members.begin(), members.end(),
                                    [&](const KindMember& member) { return member.name == key; });
      if (used) continue;
      const bool known =
          std::find(std::begin(kAllMembers), std::end(kAllMembers), key) != std::end(kAllMembers);
      Fail(column_ + Member(key),
           known ? "is not used by the kind " + std::string(KindName(m.kind)) + "."
                 : std::string("unknown member."));
    }
    // Absent required members fail here. Absent optional ones keep their Members defaults.
    for (const KindMember& member : members) {
      const auto it = column.find(member.name);
      if (it == column.end()) {
        if (!member.optional) Fail(column_ + Member(member.name), "missing.");
        continue;
      }
      Read(member.name, *it, m);
    }
    if (const auto it = column.find(kPatterns); it != column.end()) {
      // Pattern errors go through Fail with this column's place, so they read like every other
      // member error.
      m.patterns =
          LearnedPatternsFromJson(*it, [&](const std::string& member, const std::string& what) {
            Fail(column_ + Member(member), what);
          });
    }
    // Runs only after each member has passed its own check, so any error it reports is about how
    // the members fit together.
    CheckTogether(m);
    return ColumnProfile(std::move(m));
  }

  void Read(std::string_view name, const Json& value, Members& m) {
    const std::string where = column_ + Member(name);
    if (name == kTrueRatio) {
      // The ratio must lie within [0, 1], ends included; Number has already refused non-finite
      // values.
      m.true_ratio = Number(value, where);
      if (m.true_ratio < 0 || m.true_ratio > 1) Fail(where, "must lie from 0 to 1.");
    } else if (name == kIntegerMin) {
      m.integer_min = WholeNumber(value, where);
    } else if (name == kIntegerMax) {
      m.integer_max = WholeNumber(value, where);
    } else if (name == kNextSequentialValue) {
      m.next_sequential_value = WholeNumber(value, where);
    } else if (name == kDecimalMin) {
      m.decimal_min = Number(value, where);
    } else if (name == kDecimalMax) {
      m.decimal_max = Number(value, where);
    } else if (name == kDateMin) {
      m.date_min = Date(value, where);
    } else if (name == kDateMax) {
      m.date_max = Date(value, where);
    } else if (name == kCategories) {
      m.categories = ColumnProfile::MakeTextList(Texts(value, where));
    } else if (name == kCategoryWeights) {
      m.category_weights = ColumnProfile::MakeWeightList(Weights(value, where));
    } else if (name == kTextSamples) {
      m.text_samples = ColumnProfile::MakeTextList(Texts(value, where));
    }
  }

  // The rules between members, once each is known to be well formed.
  void CheckTogether(const Members& m) {
    // Reports the min member, naming the max it lies above.
    const auto above = [&](std::string_view min, std::string_view max) {
      Fail(column_ + Member(min), "lies above " + std::string(max) + ".");
    };
    switch (m.kind) {
      case ColumnDataKind::SequentialInteger:
      case ColumnDataKind::Integer:
        if (m.integer_min > m.integer_max) above(kIntegerMin, kIntegerMax);
        break;
      case ColumnDataKind::Decimal:
      case ColumnDataKind::Currency:
        if (m.decimal_min > m.decimal_max) above(kDecimalMin, kDecimalMax);
        break;
      case ColumnDataKind::DateTime:
        if (!m.date_min.IsUnset() && !m.date_max.IsUnset() && m.date_min > m.date_max) {
          above(kDateMin, kDateMax);
        }
        break;
      case ColumnDataKind::Categorical:
        // Both lists are required members for Categorical, so Read has set both before this point.
        if (m.categories->views.size() != m.category_weights->size()) {
          Fail(column_ + Member(kCategoryWeights),
               "holds " + std::to_string(m.category_weights->size()) + " weights for " +
                   std::to_string(m.categories->views.size()) + " categories.");
        }
        // With nothing to weigh by, every category would be drawn alike:
        // refused like a negative weight rather than guessed at.
        if (!m.category_weights->empty() &&
            std::all_of(m.category_weights->begin(), m.category_weights->end(),
                        [](std::int32_t weight) { return weight == 0; })) {
          Fail(column_ + Member(kCategoryWeights), "are all 0; give at least one a weight.");
        }
        break;
      case ColumnDataKind::Boolean:
      case ColumnDataKind::Guid:
      case ColumnDataKind::Email:
      case ColumnDataKind::PersonName:
      case ColumnDataKind::FirstName:
      case ColumnDataKind::LastName:
      case ColumnDataKind::UsState:
      case ColumnDataKind::Phone:
      case ColumnDataKind::Address:
      case ColumnDataKind::Text: break;
    }
  }

  // Any value that is not one of the three role texts, including a non-text, ends in the failure.
  ColumnRole Role(const Json& value) {
    const std::string where = column_ + Member(kRole);
    for (ColumnRole role : {ColumnRole::None, ColumnRole::Id, ColumnRole::Status}) {
      if (value.is_string() && value.get_ref<const std::string&>() == RoleName(role)) return role;
    }
    // Fail is [[noreturn]], so no return is needed after it.
    Fail(where, "must be 'id', 'status' or 'none'.");
  }

  void ReadLook(std::string_view name, const Json& value, SampleColumnLook& look) {
    const std::string where = column_ + Member(name);
    if (name == kNumberFormat) {
      // Accepts a text of 1 to 255 bytes as a custom code, or an integer from 0 to 163 as a
      // built-in id. An empty text, a longer one, or a fractional number fails.
      if (value.is_string() && !value.get_ref<const std::string&>().empty() &&
          value.get_ref<const std::string&>().size() <= kMaxFormatCodeBytes) {
        look.number_format.custom_code = value.get<std::string>();
      } else if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
                 value.get<std::int64_t>() <= kMaxBuiltInFormatId) {
        look.number_format.builtin_id = static_cast<std::int32_t>(value.get<std::int64_t>());
      } else {
        Fail(where,
             "must be a number format code (a text of 1 to 255 bytes) or a built-in format id "
             "from 0 to 163.");
      }
    } else if (name == kWidth) {
      const double width = Number(value, where);
      // The range is (0, 255]: a width of 0 fails, and 255 passes.
      if (!(width > 0 && width <= 255)) Fail(where, "must lie above 0 and at most 255.");
      look.width = width;
    } else if (name == kTimeStepSeconds) {
      const double step = Number(value, where);
      // The range is [0.001, 86400] seconds, that is, one millisecond to one day.
      if (!(step >= 0.001 && step <= 86400)) Fail(where, "must lie from 0.001 to 86400.");
      look.time_step_seconds = step;
    }
  }

  ColumnDataKind Kind(const Json& value) {
    const std::string where = column_ + Member(kKind);
    if (!value.is_string()) Fail(where, "must be a text.");
    // Names must match exactly, including case.
    for (ColumnDataKind kind : kAllKinds) {
      if (value.get_ref<const std::string&>() == KindName(kind)) return kind;
    }
    std::string names;
    for (ColumnDataKind kind : kAllKinds) {
      names += names.empty() ? "" : ", ";
      names += KindName(kind);
    }
    Fail(where, "unknown kind " + QuotedFromFile(value.get_ref<const std::string&>()) +
                    " (one of " + names + ").");
  }

  NumberDisplayFormat Format(const Json& value) {
    const std::string where = column_ + Member(kDisplayFormat);
    if (!value.is_string()) Fail(where, "must be a text.");
    for (NumberDisplayFormat format : kAllFormats) {
      if (value.get_ref<const std::string&>() == DisplayFormatName(format)) return format;
    }
    Fail(where, "unknown display format " + QuotedFromFile(value.get_ref<const std::string&>()) +
                    " (one of General, Integer, Currency, Date).");
  }

  double Number(const Json& value, const std::string& where) {
    // Integers pass as well and become doubles. A double-typed value that is not finite is refused
    // next.
    if (!value.is_number()) Fail(where, "must be a number.");
    const double x = value.get<double>();
    if (!std::isfinite(x)) Fail(where, "must be a finite number.");
    return x;
  }

  std::int64_t WholeNumber(const Json& value, const std::string& where) {
    // nlohmann stores non-negative integers as unsigned, so they are read as unsigned and capped
    // at INT64_MAX. Negative integers are stored as signed. So 9223372036854775808 is refused,
    // while −9223372036854775808 is read.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <=
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer() && !value.is_number_unsigned()) {
      return value.get<std::int64_t>();
    }
    Fail(where, "must be a whole number from -9223372036854775808 to 9223372036854775807.");
  }

  DateTime Date(const Json& value, const std::string& where) {
    DateTime date;
    // null gives an unset date, which the DateTime checks in CheckTogether skip.
    if (value.is_null()) return date;
    if (!value.is_string() ||
        !DateTime::TryParseIsoDate(value.get_ref<const std::string&>(), date)) {
      Fail(where, "must be a date written yyyy-mm-dd, or null.");
    }
    // Every date generated must be a day a spreadsheet shows as a date.
    if (date < DateTime::FirstSerialDay() || date > DateTime::LastSerialDay()) {
      Fail(where, "must lie from 1900-01-01 to 9999-12-31.");
    }
    return date;
  }

  std::vector<std::string> Texts(const Json& value, const std::string& where) {
    if (!value.is_array()) Fail(where, "must be a list of texts.");
    std::vector<std::string> texts;
    texts.reserve(value.size());
    for (const Json& item : value) {
      if (!item.is_string()) Fail(where, "must be a list of texts.");
      texts.push_back(item.get<std::string>());
    }
    return texts;
  }

  std::vector<std::int32_t> Weights(const Json& value, const std::string& where) {
    const std::string rule = "must be a list of whole numbers from 0 to 2147483647.";
    if (!value.is_array()) Fail(where, rule);
    std::vector<std::int32_t> weights;
    weights.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      const Json& item = value[i];
      // Negative values are caught first, with their position. Reading them as uint64 below would
      // wrap them to huge numbers and give only the general message.
      if (item.is_number_integer() && !item.is_number_unsigned() && item.get<std::int64_t>() < 0) {
        Fail(where, "weight " + std::to_string(i + 1) + " is negative.");
      }
      // Refuses fractions and non-numbers, then anything above INT32_MAX; so 2147483648 fails and
      // 2147483647 passes.
      if (!item.is_number_integer() ||
          item.get<std::uint64_t>() >
              static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        Fail(where, rule);
      }
      weights.push_back(static_cast<std::int32_t>(item.get<std::int64_t>()));
    }
    return weights;
  }

  std::string file_name_;
  std::string column_;  ///< ", column 3 ('Amount')" while a column is read.
};

// Parses `text`, refusing deep nesting and members given twice in one object
// (the JSON library would keep the last silently).
Json Parse(std::string_view text, const Loader& loader) {
  // One set of keys per open object or array. Arrays push an empty set too, so every end event
  // pops the container its start pushed.
  std::vector<std::set<std::string>> keys;
  const Json::parser_callback_t guard = [&](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // depth counts levels of nesting. The first object or array that opens at kMaxDepth or
        // deeper ends the parse.
        if (depth >= kMaxDepth) {
          loader.Fail("", "nested deeper than " + std::to_string(kMaxDepth) + " levels.");
        }
        keys.emplace_back();
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!keys.empty()) keys.pop_back();
        break;
      case Json::parse_event_t::key:
        // Keys are checked only within their own object. The same key in two different column
        // objects is allowed.
        if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second) {
          loader.Fail(", member " + QuotedFromFile(parsed.get<std::string>()), "given twice.");
        }
        break;
      case Json::parse_event_t::value: break;
    }
    // Returning true keeps every parsed value in the tree.
    return true;
  };
  // Runs over the raw text before the parser sees any digit, so a huge number token fails at once.
  CheckNumberLengths(text, [&](const std::string& what) { loader.Fail("", what); });
  try {
    return Json::parse(text.begin(), text.end(), guard);
  } catch (const Json::exception& error) {
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ...",
    // or a number beyond the double range ("number overflow parsing '1e400'").
    std::string message = error.what();
    if (message.starts_with('[')) message.erase(0, message.find("] ") + 2);
    constexpr std::string_view kLead = "parse error at ";
    if (message.starts_with(kLead)) message.erase(0, kLead.size());
    // The library repeats the token it last read, which may be long.
    constexpr std::size_t kShownMessageUnits = 200;
    const std::string_view cut = TruncateUtf16(message, kShownMessageUnits);
    if (cut.size() < message.size()) message = std::string(cut) + "...";
    loader.Fail("", "not valid JSON: " + message);
  }
}

}  // namespace

// Only the first Id-role column is saved as continuing ids. Later Id columns are written as they
// are.
std::string ToJson(std::string_view sheet_name, const std::vector<ColumnProfile>& profiles,
                   const std::vector<SampleColumnLook>& column_looks,
                   const TableRelations& relations) {
  Json root = Json::object();
  root["sheet"] = sheet_name;
  Json columns = Json::array();
  bool ids_continued = false;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const ColumnProfile& profile = profiles[i];
    // Example: for columns A and B, both with role Id, A gets true and B false.
    const bool continues_ids = !ids_continued && profile.Role() == ColumnRole::Id;
    ids_continued = ids_continued || continues_ids;
    Json column = ColumnJson(profile, continues_ids);
    // column_looks may be shorter than profiles; a column without a look gets no look members.
    if (i < column_looks.size()) AddLook(column_looks[i], column);
    columns.push_back(std::move(column));
  }
  root["columns"] = std::move(columns);
  // Relations are left out when empty, and Load leaves them empty when the member is missing.
  if (!relations.empty()) root["relations"] = RelationsJson::ToJson(relations);
  // Texts come from a workbook whose parser refused invalid UTF-8; a cut
  // inside a character is still written, replaced, rather than refused.
  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The same Loader checks the parse and the tree, so both kinds of fault name the same file.
SavedProfiles FromJson(std::string_view json_text, std::string_view file_name) {
  Loader loader(file_name);
  return loader.Load(Parse(json_text, loader));
}

SavedProfiles Load(const std::string& path) {
  // A folder, a FIFO or a device is no profile, and reading one could block.
  std::error_code error;
  // The error_code form does not throw. A missing path, a path that cannot be checked, and a path
  // that is not a regular file all give the same "not found" message.
  if (!std::filesystem::is_regular_file(path, error)) {
    throw InvalidOperationError("Profile file not found: " + Quoted(path) + ".");
  }
  // Binary mode keeps the bytes as they are, so any line-ending conversion is left to the JSON
  // parser's own rules.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw InvalidOperationError("Could not open the profile file " + Quoted(path) + ".");
  std::string text;
  char buffer[65536];
  // Reads 64 KiB chunks. The last partial read sets failbit but still has a gcount, so it is
  // appended. The cap is checked after each chunk, so at most one chunk past kMaxFileBytes is ever
  // held.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxFileBytes) {
      throw InvalidOperationError("Profile " + Quoted(path) + ": larger than 64 MiB.");
    }
  }
  // Reaching the end of the file sets only eof and fail; bad marks a real read error.
  if (file.bad()) {
    throw InvalidOperationError("Could not read the profile file " + Quoted(path) + ".");
  }
  // The path serves as the file name in every later message.
  return FromJson(text, path);
}

}  // namespace tabloom::ProfileFile
