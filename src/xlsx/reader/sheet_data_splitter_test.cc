#include "xlsx/reader/sheet_data_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tabloom {
namespace {

// What the splitter passed on: the bytes outside the rows (before and after
// them, joined) and the pieces.
struct Split {
  std::string before;
  std::string after;
  std::vector<std::string> pieces;
};

class RecordingSink : public SheetDataSplitter::Sink {
 public:
  void Outside(std::string_view bytes) override {
    (split.pieces.empty() && !ended_rows_ ? split.before : split.after) += bytes;
    if (!split.pieces.empty()) ended_rows_ = true;
  }
  void Rows(std::string piece) override {
    EXPECT_FALSE(ended_rows_) << "a piece after the end of the rows";
    split.pieces.push_back(std::move(piece));
  }
  Split split;

 private:
  bool ended_rows_ = false;
};

// Splits `document` fed in chunks of `chunk` bytes (0: all at once).
Split SplitDocument(std::string_view document, std::size_t piece_bytes, std::size_t chunk) {
  RecordingSink sink;
  SheetDataSplitter splitter(piece_bytes, sink);
  if (chunk == 0) chunk = document.size();
  for (std::size_t at = 0; at < document.size(); at += chunk)
    splitter.Feed(document.substr(at, chunk));
  splitter.Finish();
  return sink.split;
}

constexpr std::string_view kHead =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<worksheet xmlns="m"><cols><col min="1" max="1" width="9"/></cols><sheetData>)";
constexpr std::string_view kRows =
    R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Id</t></is></c></row>)"
    R"(<row r="2"><c r="A2"><v>1</v></c></row>)"
    R"(<row r="3"><c r="A3"><v>2</v></c></row>)";
constexpr std::string_view kTail = R"(</sheetData><mergeCells count="0"/></worksheet>)";

std::string Document(std::string_view head, std::string_view rows, std::string_view tail) {
  return std::string(head) + std::string(rows) + std::string(tail);
}

TEST(SheetDataSplitterTest, CutsTheRowsIntoPiecesAtRowTagsWhateverTheChunks) {
  const std::string document = Document(kHead, kRows, kTail);
  for (const std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
    SCOPED_TRACE(chunk);
    const Split split = SplitDocument(document, 1, chunk);
    EXPECT_EQ(split.before, kHead);
    EXPECT_EQ(split.after, kTail);
    ASSERT_EQ(split.pieces.size(), 3u);
    EXPECT_EQ(split.pieces[0],
              R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Id</t></is></c></row>)");
    EXPECT_EQ(split.pieces[2], R"(<row r="3"><c r="A3"><v>2</v></c></row>)");
  }
  // Pieces hold whole rows and reach at least the size asked for.
  const Split large = SplitDocument(document, 70, 5);
  ASSERT_EQ(large.pieces.size(), 2u);
  EXPECT_EQ(large.pieces[0].size(), 102u);
  EXPECT_EQ(large.pieces[0] + large.pieces[1], kRows);
}

// The first piece is cut early, so that the rows up to the header row are
// parsed apart soon; every later piece reaches the size asked for.
TEST(SheetDataSplitterTest, CutsTheFirstPieceEarly) {
  std::string rows;
  for (int row = 1; rows.size() < 300'000; ++row)
    rows +=
        "<row r=\"" + std::to_string(row) + "\"><c><v>" + std::to_string(row) + "</v></c></row>";
  const Split split = SplitDocument(Document(kHead, rows, kTail), 64 * 1024, 4096);
  ASSERT_GE(split.pieces.size(), 4u);
  EXPECT_GE(split.pieces[0].size(), SheetDataSplitter::kFirstPieceBytes);
  EXPECT_LT(split.pieces[0].size(), SheetDataSplitter::kFirstPieceBytes + 100);
  for (std::size_t i = 1; i + 1 < split.pieces.size(); ++i)
    EXPECT_GE(split.pieces[i].size(), 64u * 1024) << i;
  std::string joined;
  for (const std::string& piece : split.pieces) joined += piece;
  EXPECT_EQ(joined, rows);
}

TEST(SheetDataSplitterTest, FollowsPrefixesCommentsAndQuotedValues) {
  // The prefix of sheetData is the one its rows and end tag carry; a comment,
  // an instruction or a quoted '>' in the head hides nothing.
  const std::string head = R"(<x:worksheet xmlns:x="m"><!-- <sheetData> --><?pi <sheetData>?>)"
                           R"(<x:sheetPr codeName="a>b"/><x:sheetData>)";
  const std::string rows = R"(<x:row r="1"/><x:rowBreaks/><x:row r="2"><x:c/></x:row>)";
  const Split split = SplitDocument(Document(head, rows, "</x:sheetData></x:worksheet>"), 1, 3);
  EXPECT_EQ(split.before, head);
  EXPECT_EQ(split.after, "</x:sheetData></x:worksheet>");
  ASSERT_EQ(split.pieces.size(), 2u);
  EXPECT_EQ(split.pieces[0], R"(<x:row r="1"/><x:rowBreaks/>)");
}

TEST(SheetDataSplitterTest, NeverCutsInsideCommentsInstructionsOrCdata) {
  // Row tags and end tags inside markup are none; a piece may hold markup
  // whole.
  const std::string rows =
      "<row/><!-- <row/> </sheetData> --><row><c><is><t><![CDATA[<row/></sheetData>]]></t>"
      "</is></c></row><?keep <row/> </sheetData>?><row/>";
  const std::string document = Document("<w><sheetData>", rows, "</sheetData></w>");
  for (const std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE(chunk);
    const Split split = SplitDocument(document, 1, chunk);
    EXPECT_EQ(split.after, "</sheetData></w>");
    ASSERT_EQ(split.pieces.size(), 3u);
    EXPECT_EQ(split.pieces[0], "<row/><!-- <row/> </sheetData> -->");
    EXPECT_EQ(split.pieces[2], "<row/>");
  }
}

TEST(SheetDataSplitterTest, PassesWholeWhatItCannotFollow) {
  const std::string rows(kRows);
  const struct Case {
    std::string name;
    std::string document;
  } cases[] = {
      {"other encoding", Document(R"(<?xml version="1.0" encoding="ISO-8859-1"?><w><sheetData>)",
                                  rows, "</sheetData></w>")},
      {"other version",
       Document(R"(<?xml version="1.1"?><w><sheetData>)", rows, "</sheetData></w>")},
      {"UTF-16 mark", Document("\xFF\xFE<w><sheetData>", rows, "</sheetData></w>")},
      {"document type", Document("<!DOCTYPE w><w><sheetData>", rows, "</sheetData></w>")},
      {"empty sheetData", Document("<w><sheetData/>", rows, "</w>")},
      {"sheetData deeper down", Document("<w><x><sheetData>", rows, "</sheetData></x></w>")},
      {"no sheetData", Document("<w><cols>", rows, "</cols></w>")},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Split split = SplitDocument(test.document, 1, 5);
    EXPECT_TRUE(split.pieces.empty());
    EXPECT_EQ(split.before, test.document);
  }
}

TEST(SheetDataSplitterTest, PassesWholeAHeadTokenLongerThanOneMebibyte) {
  const std::string document =
      Document("<w><!--" + std::string(std::size_t{2} << 20, 'x') + "--><sheetData>", kRows,
               "</sheetData></w>");
  const Split split = SplitDocument(document, 1, 64 * 1024);
  EXPECT_TRUE(split.pieces.empty());
  EXPECT_EQ(split.before, document);
}

// A row longer than a few MiB (one huge cell, comment or CDATA section) is
// not held whole: from there on the rows pass on as they arrive.
TEST(SheetDataSplitterTest, PassesOnTheRestOfTheRowsPastALongToken) {
  const std::string filler(std::size_t{9} << 20, 'x');
  const struct Case {
    const char* what;
    std::string token;
  } cases[] = {
      {"text", "<row><c t=\"inlineStr\"><is><t>" + filler + "</t></is></c></row>"},
      {"comment", "<row><!--" + filler + "--></row>"},
      {"CDATA", "<row><c t=\"inlineStr\"><is><t><![CDATA[" + filler + "]]></t></is></c></row>"},
  };
  constexpr std::size_t kChunk = 64 * 1024;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string rows = std::string(kRows) + c.token + std::string(kRows);
    const Split split = SplitDocument(Document(kHead, rows, kTail), 16, kChunk);
    std::string pieces;
    for (const std::string& piece : split.pieces) {
      EXPECT_LE(piece.size(), (std::size_t{4} << 20) + 16 + kChunk);
      pieces += piece;
    }
    EXPECT_EQ(split.before, kHead);
    EXPECT_EQ(pieces + split.after, rows + std::string(kTail));
    EXPECT_GT(split.after.size(), filler.size());
  }
}

TEST(SheetDataSplitterTest, KeepsEveryByteOfAnUnendedOrOddBody) {
  // Rows that never end go out as a piece; a name that only starts like the
  // row tag is no place to cut; text between rows stays in its piece.
  const std::string rows = "<row/>\n<rowx/><rows/>\n<row>";
  const Split split = SplitDocument(Document("<w><sheetData>", rows, ""), 1, 2);
  EXPECT_EQ(split.before, "<w><sheetData>");
  EXPECT_EQ(split.after, "");
  ASSERT_EQ(split.pieces.size(), 2u);
  EXPECT_EQ(split.pieces[0], "<row/>\n<rowx/><rows/>\n");
  EXPECT_EQ(split.pieces[1], "<row>");
}

}  // namespace
}  // namespace tabloom
