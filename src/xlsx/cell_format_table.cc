/*
 * Reads the styles part of an xlsx archive and classifies each cell style's number format as a
 * number, a date or a time. The entry is streamed chunk by chunk into an XML parser whose
 * StylesHandler tracks element depth. The handler records the custom numFmt kinds and, from the
 * first cellXfs only, the numFmtId of each xf in document order. Kinds then resolves each xf to a
 * custom or built-in kind, so a cell's style index looks up its kind directly.
 */
#include "xlsx/cell_format_table.h"

#include <unordered_map>

#include "table/number_text.h"
#include "xlsx/spreadsheet_ml.h"
#include "xlsx/xml_stream_parser.h"

namespace tabloom {
namespace {

char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDateToken(char c) {
  const char lower = ToLowerAscii(c);
  return lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 's';
}

// [h], [hh], [mm], [ss] and the like: elapsed time, which is still a time.
bool IsElapsedTimeSection(std::string_view content) {
  // `content` is the text between brackets: "hh" or "ss" counts, while "Red" or a mixed "hm" does
  // not.
  if (content.empty()) return false;
  const char first = ToLowerAscii(content.front());
  if (first != 'h' && first != 'm' && first != 's') return false;
  for (char c : content) {
    if (ToLowerAscii(c) != first) return false;
  }
  return true;
}

// A missing or unparsable id reads as 0, which GetBuiltInFormatKind classifies as a number.
std::int64_t ParseIdOrZero(std::optional<std::string_view> text) {
  std::int64_t value = 0;
  if (!text || !TryParseInt64(*text, value)) return 0;
  return value;
}

class StylesHandler : public XmlHandler {
 public:
  void StartElement(const XmlName& name, const XmlAttributes& attributes) override {
    // Depth 1 is the root, 2 its sections and 3 their entries; deeper elements are ignored.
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
      // emplace keeps the first definition when an id repeats.
      custom_.emplace(id, GetFormatCodeKind(attributes.Get("formatCode").value_or("")));
    } else if (section_ == Section::kCellXfs && name.local == "xf") {
      // Pushed in document order, so an xf's position is the style index that cells refer to.
      format_ids_.push_back(ParseIdOrZero(attributes.Get("numFmtId")));
    }
  }
  void EndElement(const XmlName&) override {
    // Leaving a section resets it, so entries of a later unknown section are not read.
    if (--depth_ == 1) section_ = Section::kOther;
  }
  void Text(std::string_view) override {}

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
  std::vector<std::int64_t> format_ids_;
};

}  // namespace

bool IsBuiltInDateFormatId(std::int64_t id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
         (id >= 50 && id <= 58);
}

NumberFormatKind GetBuiltInFormatKind(std::int64_t id) {
  // Checked before the date ranges, which contain these ids.
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return NumberFormatKind::kTime;
  return IsBuiltInDateFormatId(id) ? NumberFormatKind::kDate : NumberFormatKind::kNumber;
}

bool IsDateFormatCode(std::string_view code) {
  return GetFormatCodeKind(code) != NumberFormatKind::kNumber;
}

// "yyyy-mm-dd" sets has_date and gives kDate, and "h:mm" gives kTime. "mm" alone is a month and
// gives kDate. In "[Red]0.00" and "\"days\" 0" the bracket and the quotes are skipped, giving
// kNumber.
NumberFormatKind GetFormatCodeKind(std::string_view code) {
  bool has_date = false;  // y or d.
  bool has_time = false;  // h, s or an elapsed-time section.
  bool has_minute_or_month = false;
  // An unclosed quote or bracket ends the scan: what follows it is literal.
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const std::size_t end = code.find('"', i + 1);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const std::size_t end = code.find(']', i + 1);
      if (end == std::string_view::npos) break;
      if (IsElapsedTimeSection(code.substr(i + 1, end - i - 1))) has_time = true;
      i = end;
    } else if (IsDateToken(c)) {
      const char lower = ToLowerAscii(c);
      if (lower == 'y' || lower == 'd') {
        has_date = true;
      } else if (lower == 'h' || lower == 's') {
        has_time = true;
      } else {
        has_minute_or_month = true;
      }
    }
  }
  if (has_date) return NumberFormatKind::kDate;
  if (has_time) return NumberFormatKind::kTime;
  // An m beside h or s yields kTime through has_time; an m alone is read as a month.
  return has_minute_or_month ? NumberFormatKind::kDate : NumberFormatKind::kNumber;
}

CellFormatTable CellFormatTable::Read(ZipArchive& archive, const std::string& entry) {
  StylesHandler handler;
  XmlStreamParser parser(entry, handler);
  // Finish is called once the whole entry has been fed to the parser.
  archive.StreamEntry(entry, [&parser](std::string_view chunk) { parser.Feed(chunk); });
  parser.Finish();
  CellFormatTable table;
  table.kinds_ = handler.Kinds();
  return table;
}

std::optional<bool> CellFormatTable::IsDateFormat(std::int64_t index) const {
  const std::optional<NumberFormatKind> kind = GetKind(index);
  if (!kind) return std::nullopt;
  // A time format counts as a date here.
  return *kind != NumberFormatKind::kNumber;
}

std::optional<NumberFormatKind> CellFormatTable::GetKind(std::int64_t index) const {
  // Negative indexes and indexes past the last xf give nullopt, as does every index when no
  // cellXfs was read.
  if (index < 0 || static_cast<std::uint64_t>(index) >= kinds_.size()) return std::nullopt;
  return kinds_[static_cast<std::size_t>(index)];
}

}  // namespace tabloom
