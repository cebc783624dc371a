#include "xlsx/reader/cell_format_table.h"

#include <map>
#include <unordered_map>
#include <utility>

#include "table/number_text.h"
#include "table/unicode_text.h"
#include "xlsx/package/spreadsheet_ml.h"
#include "xlsx/package/xml_stream_parser.h"

namespace tabloom {
namespace {

char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// [h], [hh], [mm], [ss] and the like: an elapsed time, which is a duration.
bool IsElapsedTimeSection(std::string_view content) {
  if (content.empty()) return false;
  const char first = ToLowerAscii(content.front());
  if (first != 'h' && first != 'm' && first != 's') return false;
  for (char c : content) {
    if (ToLowerAscii(c) != first) return false;
  }
  return true;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ToLowerAscii(text[i]) != prefix[i]) return false;
  }
  return true;
}

// One run of a date or time letter ("yyyy", "mm", "[h]") in a format code.
struct FormatToken {
  char letter;   // Lower case: y, m, d, h or s.
  bool elapsed;  // From a bracket section such as [h].
};

// The date and time letter runs of one format code, in order. Quoted text,
// backslash escapes, the character after "_" or "*", bracket sections other
// than elapsed times, and AM/PM markers are skipped; a ";" between sections
// is kept as a token of its own so that neighbours never cross it. An
// unclosed quote or bracket ends the scan: what follows it is literal.
std::vector<FormatToken> TokenizeFormatCode(std::string_view code, bool& has_am_pm) {
  std::vector<FormatToken> tokens;
  std::size_t run_end = std::string_view::npos;  // Just past the last letter of a run.
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    const char lower = ToLowerAscii(c);
    if (c == '"') {
      const std::size_t end = code.find('"', i + 1);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const std::size_t end = code.find(']', i + 1);
      if (end == std::string_view::npos) break;
      const std::string_view content = code.substr(i + 1, end - i - 1);
      if (IsElapsedTimeSection(content)) tokens.push_back({ToLowerAscii(content.front()), true});
      i = end;
    } else if (c == ';') {
      tokens.push_back({';', false});
    } else if (StartsWithIgnoreCase(code.substr(i), "am/pm")) {
      has_am_pm = true;
      i += 4;
    } else if (StartsWithIgnoreCase(code.substr(i), "a/p")) {
      has_am_pm = true;
      i += 2;
    } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') {
      const bool continues_run = run_end == i && tokens.back().letter == lower;
      if (!continues_run) tokens.push_back({lower, false});
      run_end = i + 1;
    }
  }
  return tokens;
}

std::int64_t ParseIdOrZero(std::optional<std::string_view> text) {
  std::int64_t value = 0;
  if (!text || !TryParseInt64(*text, value)) return 0;
  return value;
}

class StylesHandler : public XmlHandler {
 public:
  void StartElement(const XmlName& name, const XmlAttributes& attributes) override {
    ++depth_;
    const bool main = SpreadsheetMl::IsMainNamespace(name.uri);
    if (depth_ == 2) {
      section_ = !main                     ? Section::kOther
                 : name.local == "numFmts" ? Section::kNumFmts
                 : name.local == "cellXfs" ? Section::kCellXfs
                                           : Section::kOther;
      if (section_ == Section::kCellXfs) {
        // Only the first `cellXfs` counts.
        if (seen_cell_xfs_) section_ = Section::kOther;
        seen_cell_xfs_ = true;
      }
      return;
    }
    if (depth_ != 3 || !main) return;
    if (section_ == Section::kNumFmts && name.local == "numFmt") {
      const std::int64_t id = ParseIdOrZero(attributes.Get("numFmtId"));
      const std::string_view code = attributes.Get("formatCode").value_or("");
      custom_.emplace(id, GetFormatCodeKind(code));
      custom_codes_.emplace(id, std::string(code));
    } else if (section_ == Section::kCellXfs && name.local == "xf") {
      format_ids_.push_back(ParseIdOrZero(attributes.Get("numFmtId")));
    }
  }
  void EndElement() override {
    if (--depth_ == 1) section_ = Section::kOther;
  }
  void Text(std::string_view) override {}

  std::vector<NumberFormatCode> Formats() const {
    std::vector<NumberFormatCode> formats;
    formats.reserve(format_ids_.size());
    for (std::int64_t id : format_ids_) {
      NumberFormatCode format;
      const auto custom = custom_codes_.find(id);
      // Some producers define the General format as a custom code.
      if (custom != custom_codes_.end() && !custom->second.empty() &&
          !EqualsIgnoreAsciiCase(custom->second, "General")) {
        format.custom_code = custom->second;
      } else if (id > 0 && id < 164) {
        // Ids from 164 up name custom formats only; one without a definition
        // shows as General.
        format.builtin_id = static_cast<std::int32_t>(id);
      }
      formats.push_back(std::move(format));
    }
    return formats;
  }

  std::vector<NumberFormatKind> Kinds() const {
    std::vector<NumberFormatKind> kinds;
    kinds.reserve(format_ids_.size());
    for (std::int64_t id : format_ids_) {
      // A custom definition of an id takes precedence over the built-in one.
      const auto custom = custom_.find(id);
      kinds.push_back(custom != custom_.end() ? custom->second : GetBuiltInFormatKind(id));
    }
    return kinds;
  }

 private:
  enum class Section { kOther, kNumFmts, kCellXfs };
  int depth_ = 0;
  Section section_ = Section::kOther;
  bool seen_cell_xfs_ = false;
  std::unordered_map<std::int64_t, NumberFormatKind> custom_;
  std::unordered_map<std::int64_t, std::string> custom_codes_;
  std::vector<std::int64_t> format_ids_;
};

}  // namespace

bool IsBuiltInDateFormatId(std::int64_t id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
         (id >= 50 && id <= 58);
}

NumberFormatKind GetBuiltInFormatKind(std::int64_t id) {
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return NumberFormatKind::kTime;
  return IsBuiltInDateFormatId(id) ? NumberFormatKind::kDate : NumberFormatKind::kNumber;
}

NumberFormatKind GetFormatCodeKind(std::string_view code) {
  bool has_am_pm = false;
  const std::vector<FormatToken> tokens = TokenizeFormatCode(code, has_am_pm);
  bool has_date = false;
  bool has_time = has_am_pm;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const FormatToken& token = tokens[i];
    switch (token.letter) {
      case 'y':
      case 'd': has_date = true; break;
      case 'h':
      case 's': has_time = true; break;
      case 'm': {
        // "m" is minutes after an hour or before a second, else the month.
        const bool after_hour = i > 0 && tokens[i - 1].letter == 'h';
        const bool before_second = i + 1 < tokens.size() && tokens[i + 1].letter == 's';
        if (token.elapsed || after_hour || before_second) {
          has_time = true;
        } else {
          has_date = true;
        }
        break;
      }
      default: break;
    }
  }
  if (has_date) return NumberFormatKind::kDate;
  return has_time ? NumberFormatKind::kTime : NumberFormatKind::kNumber;
}

CellFormatTable CellFormatTable::Read(ZipArchive& archive, const std::string& entry) {
  StylesHandler handler;
  XmlStreamParser parser(entry, handler);
  archive.StreamEntry(entry, [&parser](std::string_view chunk) { parser.Feed(chunk); });
  parser.Finish();
  CellFormatTable table;
  table.kinds_ = handler.Kinds();
  table.formats_ = handler.Formats();
  // Slot 0 is General; equal formats share a slot.
  std::map<std::pair<std::string, std::int32_t>, std::uint32_t> slots = {{{"", 0}, 0}};
  table.slots_.reserve(table.formats_.size());
  for (const NumberFormatCode& format : table.formats_) {
    const auto [at, added] =
        slots.try_emplace({format.custom_code, format.custom_code.empty() ? format.builtin_id : 0},
                          static_cast<std::uint32_t>(table.slot_formats_.size()));
    if (added) table.slot_formats_.push_back(format);
    table.slots_.push_back(at->second);
  }
  return table;
}

std::optional<NumberFormatCode> CellFormatTable::GetNumberFormat(std::int64_t index) const {
  if (index < 0 || static_cast<std::uint64_t>(index) >= formats_.size()) return std::nullopt;
  return formats_[static_cast<std::size_t>(index)];
}

std::uint32_t CellFormatTable::NumberFormatSlot(std::int64_t index) const {
  if (index < 0 || static_cast<std::uint64_t>(index) >= slots_.size()) return 0;
  return slots_[static_cast<std::size_t>(index)];
}

std::optional<NumberFormatKind> CellFormatTable::GetKind(std::int64_t index) const {
  if (index < 0 || static_cast<std::uint64_t>(index) >= kinds_.size()) return std::nullopt;
  return kinds_[static_cast<std::size_t>(index)];
}

}  // namespace tabloom
