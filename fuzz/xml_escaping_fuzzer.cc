// Fuzz target for the writer's text escaping: whatever a text holds, its
// escaped form is well-formed XML, as element content and as an attribute
// value, and reads back through the reader's parser and `_xHHHH_` decoding
// as the text itself (bytes that are not UTF-8 as U+FFFD, one per byte).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "table/unicode_text.h"
#include "xlsx/package/spreadsheet_ml.h"
#include "xlsx/package/xml_stream_parser.h"
#include "xlsx/package/xml_text_escaping.h"

namespace {

// Collects the text of the root element and its attribute "a".
class Collector : public tabloom::XmlHandler {
 public:
  void StartElement(const tabloom::XmlName&, const tabloom::XmlAttributes& attributes) override {
    if (const auto value = attributes.Get("a")) attribute_ = *value;
  }
  void EndElement() override {}
  void Text(std::string_view text) override { text_ += text; }

  std::string text_;
  std::string attribute_;
};

std::string ReadBack(const std::string& document, bool attribute) {
  Collector collector;
  tabloom::XmlStreamParser parser("fuzz.xml", collector);
  try {
    parser.Feed(document);
    parser.Finish();
  } catch (const std::exception&) {
    std::abort();  // The escaped text must always be well-formed.
  }
  return tabloom::SpreadsheetMl::DecodeEscapes(attribute ? collector.attribute_ : collector.text_);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string expected;
  std::size_t pos = 0;
  while (pos < text.size()) tabloom::AppendUtf8(expected, tabloom::DecodeUtf8At(text, pos));

  std::string element = "<t>";
  tabloom::AppendEscapedXmlText(element, text);
  element += "</t>";
  if (ReadBack(element, false) != expected) std::abort();

  std::string attribute = "<t a=\"";
  tabloom::AppendEscapedXmlAttribute(attribute, text);
  attribute += "\"/>";
  if (ReadBack(attribute, true) != expected) std::abort();
  return 0;
}
