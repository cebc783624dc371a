/*
 * Streams the shared-strings XML through a handler that appends each `si` item's text to one
 * string and records the offset where the item ends, so `Get` slices between neighbouring offsets.
 * The handler tracks element depth: depth 1 is the root, depth 2 an item, and deeper elements are
 * runs whose text joins the item. Phonetic subtrees are skipped by remembering the depth where
 * they began.
 */
#include "xlsx/reader/shared_string_table.h"

#include <limits>

#include "table/errors.h"
#include "xlsx/package/spreadsheet_ml.h"
#include "xlsx/package/xml_stream_parser.h"

namespace tabloom {

class SharedStringsHandler : public XmlHandler {
 public:
  SharedStringsHandler(const std::string& entry, SharedStringTable& table)
      : entry_(entry), table_(table) {}

  void StartElement(const XmlName& name, const XmlAttributes&) override {
    ++depth_;
    if (depth_ == 2) {
      in_item_ = name.local == "si" && SpreadsheetMl::IsMainNamespace(name.uri);
      item_.clear();
    } else if (in_item_ && skip_depth_ == 0 && SpreadsheetMl::IsPhoneticElement(name)) {
      skip_depth_ = depth_;
    }
    // Reset on every start tag, so only an element with no child yet collects text.
    leaf_open_ = in_item_ && depth_ > 2 && skip_depth_ == 0;
    leaf_.clear();
  }

  void EndElement() override {
    // Only leaf elements carry the item's text; white space between child
    // elements is layout.
    if (leaf_open_) {
      item_ += leaf_;
      // Escapes are decoded once per item, over the joined text of all its leaves.
      CheckLength(item_.size());
    }
    leaf_open_ = false;
    if (depth_ == skip_depth_) skip_depth_ = 0;
    if (depth_ == 2 && in_item_) {
      const std::string decoded = SpreadsheetMl::DecodeEscapes(item_);
      table_.text_ += decoded;
      // Offsets are stored as 32 bits, so all items' text together must fit in that range.
      if (table_.text_.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw InvalidOperationError("The shared strings in '" + entry_ + "' are too large.");
      }
      table_.ends_.push_back(static_cast<std::uint32_t>(table_.text_.size()));
      in_item_ = false;
    }
    --depth_;
  }

  void Text(std::string_view text) override {
    if (!leaf_open_) return;
    leaf_ += text;
    // Checked as text arrives, so an oversized leaf fails before it is gathered whole.
    CheckLength(item_.size() + leaf_.size());
  }

 private:
  void CheckLength(std::size_t length) const {
    if (length > SpreadsheetMl::kMaxCellTextBytes) {
      throw InvalidOperationError("A shared string in '" + entry_ + "' holds more than " +
                                  std::to_string(SpreadsheetMl::kMaxCellTextBytes) +
                                  " bytes of text.");
    }
  }

  const std::string& entry_;
  SharedStringTable& table_;
  int depth_ = 0;
  bool in_item_ = false;
  bool leaf_open_ = false;
  // The depth of the phonetic element being skipped, or 0.
  int skip_depth_ = 0;
  std::string item_;
  std::string leaf_;
};

SharedStringTable SharedStringTable::Read(ZipArchive& archive, const std::string& entry) {
  SharedStringTable table;
  SharedStringsHandler handler(entry, table);
  XmlStreamParser parser(entry, handler);
  archive.StreamEntry(entry, [&parser](std::string_view chunk) { parser.Feed(chunk); });
  parser.Finish();
  // Releases the growth slack left by appending, keeping memory close to the text's size.
  table.text_.shrink_to_fit();
  table.ends_.shrink_to_fit();
  return table;
}

std::string_view SharedStringTable::Get(std::size_t index) const {
  // With ends_ {3, 3, 8}, item 1 spans 3..3 and is empty, and item 2 spans bytes 3..8.
  const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
  return std::string_view(text_).substr(begin, ends_[index] - begin);
}

}  // namespace tabloom
