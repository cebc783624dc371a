// Helpers for the writer's tests: reading a ZIP package back part by part,
// and bytes collected in memory; files, folders and
// processes come from the table's test support.
#ifndef TABLOOM_XLSX_WRITER_TEST_SUPPORT_H_
#define TABLOOM_XLSX_WRITER_TEST_SUPPORT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/testing/files_and_processes.h"
#include "xlsx/package/byte_sink.h"

namespace tabloom::test_support {

/// The entries of a ZIP archive, in central-directory order, as (name,
/// content) pairs, read with libzip. Fails the current test (and returns what
/// was read) when libzip rejects the archive or an entry's CRC.
std::vector<std::pair<std::string, std::string>> ReadZipEntries(std::string_view archive);

/// Reads `archive` front to back, as a streaming unzipper does, without
/// looking at the central directory first: each local header, the entry's
/// deflate stream up to its end and the data descriptor behind it (signature,
/// CRC and both sizes, 64-bit wide where the entry is in Zip64 form), checked
/// against what the data held. It then checks the central directory and the
/// end records against the entries walked: same names, order, CRCs, sizes,
/// header offsets, and no byte before, between or after them unaccounted for.
/// Fails the current test at each mismatch; returns the entries read, as
/// (name, content) pairs, up to the first fault that stops the walk.
std::vector<std::pair<std::string, std::string>> WalkZipFromFront(std::string_view archive);

/// One element of a parsed XML document: its name as written (prefix
/// included), its attributes, its child elements and its character data.
struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<std::unique_ptr<XmlElement>> children;
  std::string text;  ///< The element's own character data, children's excluded.

  /// Names of the child elements, in order.
  std::vector<std::string> ChildNames() const;
  /// The only child named `child_name`; fails the test and returns nullptr
  /// when there is none or more than one.
  const XmlElement* Only(std::string_view child_name) const;
};

/// Parses `xml` with expat, without namespace processing. Fails the test
/// and returns nullptr when the document is not well-formed XML.
std::unique_ptr<XmlElement> ParseXml(std::string_view xml);

/// `text` with every `_xHHHH_` turned into the character it names (as a
/// spreadsheet program reads cell texts and sheet names).
std::string DecodeSpreadsheetEscapes(std::string_view text);

// Collects the written bytes in memory.
class StringSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { bytes_ += bytes; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace tabloom::test_support

#endif  // TABLOOM_XLSX_WRITER_TEST_SUPPORT_H_
