// Reading and writing the "patterns" object of a saved column: the checked
// reads every learned rule uses, so that a hand-edited file is refused with
// the same kind of message as any other member.
#ifndef TABLOOM_PROFILING_PATTERN_JSON_H_
#define TABLOOM_PROFILING_PATTERN_JSON_H_

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "profiling/learned_patterns.h"

namespace tabloom {

using PatternJsonValue = nlohmann::ordered_json;

/// Reports a fault at a member path such as "patterns.blank_share"; never
/// returns.
using PatternJsonFail = std::function<void(const std::string& member, const std::string& what)>;

/// Checked reads from one JSON object at `path` ("patterns",
/// "patterns.numbers"). Every failure goes to `fail` with the member's path.
class PatternJsonReader {
 public:
  /// Fails unless `object` is an object holding only the members `allowed`.
  PatternJsonReader(const PatternJsonValue& object, std::string path, PatternJsonFail fail,
                    std::initializer_list<std::string_view> allowed);

  bool Has(std::string_view name) const;
  /// The member `name`, failing when it is missing.
  const PatternJsonValue& Get(std::string_view name) const;
  std::string PathOf(std::string_view name) const;
  [[noreturn]] void Fail(std::string_view name, const std::string& what) const;

  bool Boolean(std::string_view name) const;
  /// A finite number from `min` to `max`.
  double Number(std::string_view name, double min, double max) const;
  /// A finite number of 0 or more.
  double NonNegativeNumber(std::string_view name) const;
  std::int64_t WholeNumber(std::string_view name, std::int64_t min, std::int64_t max) const;
  std::string Text(std::string_view name) const;
  /// A list of finite numbers.
  std::vector<double> Numbers(std::string_view name) const;
  std::vector<std::string> Texts(std::string_view name) const;
  /// A list of whole numbers from 0 to 2147483647.
  std::vector<std::int32_t> Weights(std::string_view name) const;
  /// A reader over the object member `name`.
  PatternJsonReader Object(std::string_view name,
                           std::initializer_list<std::string_view> allowed) const;

 private:
  const PatternJsonValue& object_;
  std::string path_;
  PatternJsonFail fail_;
};

/// The "patterns" object of a column.
PatternJsonValue LearnedPatternsToJson(const LearnedPatterns& patterns);

/// The patterns that `value` holds. Calls `fail` for an unknown or
/// ill-typed member, or a value outside its range.
std::shared_ptr<const LearnedPatterns> LearnedPatternsFromJson(const PatternJsonValue& value,
                                                               const PatternJsonFail& fail);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_PATTERN_JSON_H_
