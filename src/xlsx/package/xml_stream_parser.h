// A thin streaming layer over expat: reports elements by namespace URI and
// local name (so prefixes do not matter) and their character data, refuses
// document type declarations (no entity expansion, no external entities) and
// bounds the nesting depth.
#ifndef TABLOOM_XLSX_XML_STREAM_PARSER_H_
#define TABLOOM_XLSX_XML_STREAM_PARSER_H_

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct XML_ParserStruct;

namespace tabloom {

/// An element's expanded name.
struct XmlName {
  std::string_view uri;
  std::string_view local;
};

/// The attributes of one start tag, valid during the `StartElement` call.
class XmlAttributes {
 public:
  explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}

  /// The value of the attribute `local` in no namespace, or none.
  std::optional<std::string_view> Get(std::string_view local) const;

  /// The value of the first attribute named `local` whose namespace URI
  /// satisfies `matches_uri`, or none.
  template <typename Predicate>
  std::optional<std::string_view> GetNamespaced(std::string_view local,
                                                Predicate matches_uri) const {
    for (const char** pair = pairs_; *pair != nullptr; pair += 2) {
      const XmlName name = Split(*pair);
      if (!name.uri.empty() && name.local == local && matches_uri(name.uri)) return pair[1];
    }
    return std::nullopt;
  }

  /// Splits an expat expanded name into URI and local name.
  static XmlName Split(const char* expanded);

 private:
  const char** pairs_;
};

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void StartElement(const XmlName& name, const XmlAttributes& attributes) = 0;
  /// The innermost element not yet ended ends. Its name is not passed:
  /// working it out for every end tag costs time that no handler needs.
  virtual void EndElement() = 0;
  /// Character data, possibly split over several calls.
  virtual void Text(std::string_view text) = 0;
};

class XmlStreamParser {
 public:
  static constexpr int kMaxDepth = 256;

  /// `part_name` names the part in error messages. `handler` must outlive
  /// the parser.
  XmlStreamParser(std::string part_name, XmlHandler& handler);
  ~XmlStreamParser();
  XmlStreamParser(const XmlStreamParser&) = delete;
  XmlStreamParser& operator=(const XmlStreamParser&) = delete;

  /// Parses the next chunk of the document. Throws `InvalidOperationError`
  /// naming the part for XML that is not well-formed (including invalid
  /// UTF-8), a document type declaration, or nesting deeper than
  /// `kMaxDepth`. Exceptions thrown by the handler pass through.
  void Feed(std::string_view chunk);

  /// Ends the document; throws as `Feed` when it is incomplete.
  void Finish();

  /// The namespace bindings in scope where parsing stands, as attributes
  /// (` xmlns="..."`, ` xmlns:p="..."`, the innermost binding of each
  /// prefix), so that a fragment of the document parsed apart under an
  /// element carrying them resolves its names as it does here.
  std::string NamespaceDeclarations() const;

 private:
  static void OnStart(void* self, const char* name, const char** attributes);
  static void OnEnd(void* self, const char* name);
  static void OnText(void* self, const char* text, int length);
  static void OnNamespaceStart(void* self, const char* prefix, const char* uri);
  static void OnNamespaceEnd(void* self, const char* prefix);
  static void OnDoctype(void* self, const char* name, const char* system_id, const char* public_id,
                        int has_internal_subset);

  void Parse(const char* data, std::size_t size, bool is_final);
  void Stop(std::exception_ptr error);
  void Fail(const std::string& why);

  std::string part_name_;
  XmlHandler& handler_;
  XML_ParserStruct* parser_;
  int depth_ = 0;
  std::exception_ptr error_;
  // The namespace bindings in scope, outermost first: (prefix, URI).
  std::vector<std::pair<std::string, std::string>> namespaces_;
};

}  // namespace tabloom

#endif  // TABLOOM_XLSX_XML_STREAM_PARSER_H_
