/*
 * Wraps expat's namespace-aware parser so that a document fed in chunks reaches an XmlHandler as
 * start, end and text events, with each element name split into namespace URI and local name. The
 * constructor registers static callbacks that find this object again through expat's user data.
 * Each callback runs the handler inside try/catch and stores any exception or refusal in error_,
 * then stops the parser; Parse rethrows it only after XML_Parse has returned. depth_ counts open
 * elements against kMaxDepth. namespaces_ mirrors the bindings in scope so that
 * NamespaceDeclarations can write them back out as attributes.
 */
#include "xlsx/package/xml_stream_parser.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "table/errors.h"
#include "xlsx/package/xml_text_escaping.h"

namespace tabloom {
namespace {

// Separates the namespace URI from the local name in expat's expanded
// names. U+0001 cannot occur in XML 1.0 names or URIs.
constexpr char kNamespaceSeparator = '\x01';

}  // namespace

XmlName XmlAttributes::Split(const char* expanded) {
  // One pass to the separator, then the short local name.
  const char* separator = std::strchr(expanded, kNamespaceSeparator);
  // With no separator the name is in no namespace, so uri stays empty and local is the whole
  // string. For example, "a" gives {"", "a"}, and "urn:m", the separator, then "b" gives {"urn:m",
  // "b"}.
  if (separator == nullptr) return XmlName{{}, expanded};
  return XmlName{std::string_view(expanded, static_cast<std::size_t>(separator - expanded)),
                 separator + 1};
}

std::optional<std::string_view> XmlAttributes::Get(std::string_view local) const {
  // pairs_ is expat's null-terminated array of alternating names and values, so stepping by two
  // visits each attribute name once.
  for (const char** pair = pairs_; *pair != nullptr; pair += 2) {
    // Compared in place: measuring each name first would read it twice.
    const char* name = *pair;
    std::size_t i = 0;
    while (i < local.size() && name[i] == local[i]) ++i;
    // A match needs all of local to match and the name to end right there, so "ab" does not match
    // "a". A namespaced attribute's expanded name starts with its URI, so in practice only
    // attributes in no namespace match.
    if (i == local.size() && name[i] == '\0') return pair[1];
  }
  return std::nullopt;
}

XmlStreamParser::XmlStreamParser(std::string part_name, XmlHandler& handler)
    : part_name_(std::move(part_name)),
      handler_(handler),
      parser_(XML_ParserCreateNS(nullptr, kNamespaceSeparator)) {
  // Throwing here means every other member can rely on parser_ being non-null.
  if (parser_ == nullptr) throw std::bad_alloc();
  // The callbacks cast their first argument back to this object, so the object must stay where it
  // is; it can be neither copied nor moved.
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &OnStart, &OnEnd);
  XML_SetCharacterDataHandler(parser_, &OnText);
  XML_SetNamespaceDeclHandler(parser_, &OnNamespaceStart, &OnNamespaceEnd);
  XML_SetStartDoctypeDeclHandler(parser_, &OnDoctype);
  // With parameter entity parsing off, expat never loads an external DTD subset, and OnDoctype
  // refuses the declaration in any case.
  XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlStreamParser::~XmlStreamParser() { XML_ParserFree(parser_); }

void XmlStreamParser::Feed(std::string_view chunk) {
  // Expat takes lengths as int; feed very large chunks in pieces.
  constexpr std::size_t kMaxPiece = std::size_t{1} << 30;
  // Each piece must fit in expat's int length. For example, a chunk of 2^31 bytes is parsed as two
  // pieces of 2^30 bytes.
  while (chunk.size() > kMaxPiece) {
    Parse(chunk.data(), kMaxPiece, false);
    chunk.remove_prefix(kMaxPiece);
  }
  Parse(chunk.data(), chunk.size(), false);
}

// The final call with no data lets expat report an unclosed document. For example, "<a><b>" fails
// with "no element found".
void XmlStreamParser::Finish() { Parse(nullptr, 0, true); }

void XmlStreamParser::Parse(const char* data, std::size_t size, bool is_final) {
  const XML_Status status =
      XML_Parse(parser_, data, static_cast<int>(size), is_final ? XML_TRUE : XML_FALSE);
  // The stored error is checked before the status because stopping the parser makes XML_Parse fail
  // as well. The handler's own exception, or the refusal, must win over expat's generic abort
  // error.
  if (error_) std::rethrow_exception(error_);
  if (status != XML_STATUS_OK) {
    throw InvalidOperationError("The part '" + part_name_ + "' is not well-formed XML: " +
                                XML_ErrorString(XML_GetErrorCode(parser_)) + " at line " +
                                std::to_string(XML_GetCurrentLineNumber(parser_)) + ", column " +
                                std::to_string(XML_GetCurrentColumnNumber(parser_)) + ".");
  }
}

// Exceptions must not unwind through expat's C frames: keep the first one,
// stop the parser and rethrow once `XML_Parse` has returned.
void XmlStreamParser::Stop(std::exception_ptr error) {
  if (!error_) error_ = std::move(error);
  // XML_FALSE makes the stop final: the parse cannot be resumed, so any later parse call fails.
  XML_StopParser(parser_, XML_FALSE);
}

void XmlStreamParser::Fail(const std::string& why) {
  Stop(std::make_exception_ptr(InvalidOperationError("The part '" + part_name_ + "' " + why)));
}

void XmlStreamParser::OnStart(void* self, const char* name, const char** attributes) {
  auto& parser = *static_cast<XmlStreamParser*>(self);
  if (parser.error_) return;
  // depth_ is raised before the check, so 256 nested elements pass and the start of the 257th
  // fails.
  if (++parser.depth_ > kMaxDepth) {
    parser.Fail("nests elements more than " + std::to_string(kMaxDepth) + " levels deep.");
    return;
  }
  try {
    // The name and the attributes point into expat's buffers and are valid only during this call.
    parser.handler_.StartElement(XmlAttributes::Split(name), XmlAttributes(attributes));
  } catch (...) {
    parser.Stop(std::current_exception());
  }
}

void XmlStreamParser::OnEnd(void* self, const char* /*name*/) {
  auto& parser = *static_cast<XmlStreamParser*>(self);
  if (parser.error_) return;
  // The depth is lowered before the handler runs, so it still matches the open elements if the
  // handler throws.
  --parser.depth_;
  try {
    parser.handler_.EndElement();
  } catch (...) {
    parser.Stop(std::current_exception());
  }
}

void XmlStreamParser::OnText(void* self, const char* text, int length) {
  auto& parser = *static_cast<XmlStreamParser*>(self);
  if (parser.error_) return;
  try {
    parser.handler_.Text(std::string_view(text, static_cast<std::size_t>(length)));
  } catch (...) {
    parser.Stop(std::current_exception());
  }
}

void XmlStreamParser::OnNamespaceStart(void* self, const char* prefix, const char* uri) {
  auto& parser = *static_cast<XmlStreamParser*>(self);
  if (parser.error_) return;
  try {
    // expat passes a null prefix for the default namespace and a null URI for an empty
    // declaration. Both are stored as empty strings.
    parser.namespaces_.emplace_back(prefix == nullptr ? "" : prefix, uri == nullptr ? "" : uri);
  } catch (...) {
    parser.Stop(std::current_exception());
  }
}

void XmlStreamParser::OnNamespaceEnd(void* self, const char* prefix) {
  auto& parser = *static_cast<XmlStreamParser*>(self);
  const std::string_view name = prefix == nullptr ? "" : prefix;
  // The search runs from the back because bindings nest, so the innermost binding of the prefix is
  // the one that goes out of scope.
  for (auto it = parser.namespaces_.rbegin(); it != parser.namespaces_.rend(); ++it) {
    if (it->first == name) {
      // std::next(it).base() is the forward iterator to the same element that the reverse iterator
      // it points at.
      parser.namespaces_.erase(std::next(it).base());
      return;
    }
  }
}

std::string XmlStreamParser::NamespaceDeclarations() const {
  std::string declarations;
  for (auto binding = namespaces_.begin(); binding != namespaces_.end(); ++binding) {
    const std::string& prefix = binding->first;
    // A binding is skipped when an inner one has the same prefix. For example, with
    // xmlns:x="urn:a" outside and xmlns:x="urn:b" inside, only ` xmlns:x="urn:b"` is written.
    const bool shadowed =
        std::any_of(std::next(binding), namespaces_.end(),
                    [&prefix](const auto& inner) { return inner.first == prefix; });
    if (shadowed) continue;
    // An empty prefix is the default namespace. An empty URI writes xmlns="", which undeclares it.
    declarations += prefix.empty() ? " xmlns=\"" : " xmlns:" + prefix + "=\"";
    AppendEscapedXmlAttribute(declarations, binding->second);
    declarations += '"';
  }
  return declarations;
}

// Package parts never need a DTD; refusing every one rules out entity
// expansion bombs and external entities alike.
void XmlStreamParser::OnDoctype(void* self, const char*, const char*, const char*, int) {
  static_cast<XmlStreamParser*>(self)->Fail(
      "has a document type declaration, which is not allowed.");
}

}  // namespace tabloom
