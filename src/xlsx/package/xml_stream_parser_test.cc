/*
 * Exercises XmlStreamParser through RecordingHandler, which turns each event into a string so that
 * a test can compare the whole event sequence at once. The Parse helper feeds a document in chunks
 * of a chosen size and then calls Finish. Running the same document with several chunk sizes
 * therefore also checks that chunk boundaries never change the events. The cases cover name
 * resolution regardless of prefix, exact refusal messages for hostile or broken input, the deepest
 * nesting allowed, and handler exceptions reaching the caller unchanged.
 */
#include "xlsx/package/xml_stream_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "table/errors.h"

namespace tabloom {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Records the events as "<uri|local attr=value>", "</local>" and text.
class RecordingHandler : public XmlHandler {
 public:
  void StartElement(const XmlName& name, const XmlAttributes& attributes) override {
    std::string event = "<" + std::string(name.uri) + "|" + std::string(name.local);
    // Only an attribute named id in namespace urn:r counts. It is printed as r:id whatever prefix
    // the document used, such as q:id.
    if (auto id =
            attributes.GetNamespaced("id", [](std::string_view uri) { return uri == "urn:r"; })) {
      event += " r:id=" + std::string(*id);
    }
    // Get finds only an attribute named a in no namespace.
    if (auto plain = attributes.Get("a")) event += " a=" + std::string(*plain);
    events.push_back(event + ">");
    // The stack of open local names supplies the name for each end tag, because EndElement
    // receives none.
    open.emplace_back(name.local);
  }
  void EndElement() override {
    events.push_back("</" + open.back() + ">");
    open.pop_back();
  }
  void Text(std::string_view text) override {
    // Text can arrive in several calls, so a piece that follows a text event is inserted before
    // that event's closing quote. With one-byte chunks, "t&amp;u" still yields the single event
    // "t&u". Element events start with '<', so they are never extended.
    if (!events.empty() && events.back().front() == '"') {
      events.back().insert(events.back().size() - 1, text);
    } else {
      events.push_back("\"" + std::string(text) + "\"");
    }
  }
  std::vector<std::string> events;
  std::vector<std::string> open;  // The local names of the open elements.
};

std::vector<std::string> Parse(std::string_view xml, std::size_t chunk_size) {
  RecordingHandler handler;
  XmlStreamParser parser("part.xml", handler);
  for (std::size_t pos = 0; pos < xml.size(); pos += chunk_size)
    parser.Feed(xml.substr(pos, chunk_size));
  parser.Finish();
  return handler.events;
}

std::string Repeat(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

TEST(XmlStreamParserTest, ReportsNamesByNamespaceWhateverThePrefix) {
  const std::string_view xml =
      R"(<x:a xmlns:x="urn:m" xmlns:q="urn:r"><x:b q:id="7" a="1">t&amp;u</x:b><c xmlns="urn:m"/></x:a>)";
  // Chunks of one byte split every token; the events must not change.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, xml.size()}) {
    SCOPED_TRACE(chunk);
    // The entity is decoded, and c takes urn:m from its default namespace, the same URI that the x
    // prefix binds.
    EXPECT_THAT(Parse(xml, chunk), ElementsAre("<urn:m|a>", "<urn:m|b r:id=7 a=1>", "\"t&u\"",
                                               "</b>", "<urn:m|c>", "</c>", "</a>"));
  }
}

TEST(XmlStreamParserTest, RefusesHostileOrBrokenDocuments) {
  struct Case {
    const char* what;
    std::string xml;
    std::string message;
  };
  // expat counts columns from zero, so column 3 in the undefined-entity case is the "&". The
  // too-deep case fails at the 257th start tag, before Finish could report the document as
  // truncated.
  const std::vector<Case> cases = {
      {"doctype without entities", "<!DOCTYPE a><a/>",
       "The part 'part.xml' has a document type declaration, which is not allowed."},
      {"entity expansion", R"(<!DOCTYPE a [<!ENTITY e "x">]><a>&e;</a>)",
       "The part 'part.xml' has a document type declaration, which is not allowed."},
      {"undeclared entity", "<a>&e;</a>",
       "The part 'part.xml' is not well-formed XML: undefined entity at line 1, column 3."},
      {"too deep", Repeat("<a>", XmlStreamParser::kMaxDepth + 1),
       "The part 'part.xml' nests elements more than 256 levels deep."},
      {"truncated", "<a><b>",
       "The part 'part.xml' is not well-formed XML: no element found at line 1, column 6."},
      {"invalid UTF-8", "<a>\xC3\x28</a>",
       "The part 'part.xml' is not well-formed XML: not well-formed (invalid token) at line 1, "
       "column 3."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A chunk size of 5 splits tags and entities across Feed calls.
    EXPECT_THAT([&c] { (void)Parse(c.xml, 5); },
                ThrowsMessage<InvalidOperationError>(StrEq(c.message)));
  }
}

TEST(XmlStreamParserTest, AcceptsTheDeepestAllowedNesting) {
  const std::string xml =
      Repeat("<a>", XmlStreamParser::kMaxDepth) + Repeat("</a>", XmlStreamParser::kMaxDepth);
  // Each of the 256 start tags and each end tag gives one event, so 512 in all.
  EXPECT_EQ(Parse(xml, 64).size(), 2u * XmlStreamParser::kMaxDepth);
}

// A handler's exception must reach the caller intact, not abort inside expat.
TEST(XmlStreamParserTest, PassesHandlerExceptionsThrough) {
  // Deriving from RecordingHandler supplies the other overrides, so only StartElement throws.
  class Throwing : public RecordingHandler {
    void StartElement(const XmlName&, const XmlAttributes&) override {
      throw ArgumentOutOfRangeError("stop");
    }
  } handler;
  XmlStreamParser parser("part.xml", handler);
  // The exception is raised during Feed, at the start of a. It keeps its own type rather than
  // becoming InvalidOperationError, because the stored exception is rethrown as it is.
  EXPECT_THAT([&parser] { parser.Feed("<a><b/></a>"); },
              ThrowsMessage<ArgumentOutOfRangeError>(StrEq("stop")));
}

}  // namespace
}  // namespace tabloom
