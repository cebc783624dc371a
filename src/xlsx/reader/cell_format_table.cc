/*
 * Streams a workbook's styles part into per-cell-format lookup tables. Read feeds the archive
 * entry chunk by chunk to an XML parser that drives StylesHandler. The handler tracks element
 * depth to gather custom number formats from `numFmts` and the `numFmtId` of each `xf` in the
 * first `cellXfs`. It then resolves each cell format to a kind and a NumberFormatCode, and Read
 * merges equal codes into shared slots.
 */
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

// Missing or unparsable text gives id 0, so a broken `xf` or `numFmt` is read as id 0 rather than
// failing the whole part.
std::int64_t ParseIdOrZero(std::optional<std::string_view> text) {
  std::int64_t value = 0;
  if (!text || !TryParseInt64(*text, value)) return 0;
  return value;
}

class StylesHandler : public XmlHandler {
 public:
  void StartElement(const XmlName& name, const XmlAttributes& attributes) override {
    // Depth 1 is the root element, depth 2 its sections and depth 3 their entries; elements nested
    // deeper are ignored.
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
      // `emplace` keeps the first definition when an id is defined twice, and both maps keep the
      // same one.
      custom_.emplace(id, GetFormatCodeKind(code));
      custom_codes_.emplace(id, std::string(code));
    } else if (section_ == Section::kCellXfs && name.local == "xf") {
      format_ids_.push_back(ParseIdOrZero(attributes.Get("numFmtId")));
    }
  }
  void EndElement() override {
    // Leaving a section element ends it, so a later unrelated section never collects `numFmt` or
    // `xf` entries.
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
      // `format_ids_` holds one id per `xf` in document order, so the result's position is the
      // cell format index.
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
    // Only the first format of each key is stored, so `slot_formats_[slot]` equals the format of
    // every cell format mapped to that slot.
    if (added) table.slot_formats_.push_back(format);
    table.slots_.push_back(at->second);
  }
  return table;
}

std::optional<NumberFormatCode> CellFormatTable::GetNumberFormat(std::int64_t index) const {
  // Negative indexes are rejected before the unsigned cast, so a huge cast value never passes the
  // size check.
  if (index < 0 || static_cast<std::uint64_t>(index) >= formats_.size()) return std::nullopt;
  return formats_[static_cast<std::size_t>(index)];
}

std::uint32_t CellFormatTable::NumberFormatSlot(std::int64_t index) const {
  // Unlike the other lookups, an index that names no cell format yields General's slot instead of
  // none.
  if (index < 0 || static_cast<std::uint64_t>(index) >= slots_.size()) return 0;
  return slots_[static_cast<std::size_t>(index)];
}

std::optional<NumberFormatKind> CellFormatTable::GetKind(std::int64_t index) const {
  if (index < 0 || static_cast<std::uint64_t>(index) >= kinds_.size()) return std::nullopt;
  return kinds_[static_cast<std::size_t>(index)];
}

}  // namespace tabloom
