/*
 * Tests `WordModel` on sample comments and on tiny vocabularies. Generated texts must use only
 * sample words and never equal a whole sample, and a distinct model must give each of its rows a
 * different text. Words are found by splitting at single spaces, which matches the model's
 * white-space split for these samples because they hold no tabs or line breaks.
 */
#include "synthesis/word_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "synthesis/testing/synthesis_test_support.h"

namespace tabloom {
namespace {

const std::vector<std::string_view> kComments = {
    "Customer asked for a refund after the second delivery.",
    "Delivery was late, customer satisfied with the refund.",
    "Asked for a new invoice with the corrected address.",
    "Second delivery arrived damaged, replacement sent.",
    "Customer satisfied, no further action.",
    "Invoice corrected and sent again to the customer.",
};

// Punctuation stays attached, as in the model, so "delivery." and "delivery" are separate
// vocabulary entries.
std::set<std::string> Words(const std::vector<std::string_view>& texts) {
  std::set<std::string> words;
  for (const std::string_view text : texts) {
    std::size_t start = 0;
    while (start < text.size()) {
      // `find` returns npos when there is no further space, and `min` clamps that to the end. Two
      // spaces in a row give an empty piece, which `end > start` skips.
      const std::size_t end = std::min(text.find(' ', start), text.size());
      if (end > start) words.emplace(text.substr(start, end - start));
      start = end + 1;
    }
  }
  return words;
}

// Texts are made of sample words, mix the samples rather than copy them,
// and take their lengths from the samples; distinct columns never repeat.
TEST(WordModelTest, TextsUseSampleWordsAndNeverCopyASample) {
  const std::set<std::string> vocabulary = Words(kComments);
  const std::set<std::string> samples(kComments.begin(), kComments.end());
  for (const bool distinct : {false, true}) {
    SCOPED_TRACE(distinct ? "distinct" : "drawn");
    const int rows = 20000;
    // `rows` matches the loop below, so the distinct model's permutation covers every row
    // generated here.
    const WordModel model(kComments, distinct, 17, rows);
    RandomGenerator random = SeededRandom(6);
    std::set<std::string> texts;
    std::size_t total_words = 0;
    for (int row = 0; row < rows; ++row) {
      const std::string text = model.Generate(random, row);
      ASSERT_EQ(samples.count(text), 0u) << text;
      const std::set<std::string> words = Words({text});
      for (const std::string& word : words) ASSERT_EQ(vocabulary.count(word), 1u) << word;
      // Counting spaces plus one counts the words exactly, because `Join` puts one space between
      // words.
      total_words += static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ')) + 1;
      texts.insert(text);
    }
    if (distinct) {
      // Distinct rows must give 20000 different texts. Drawn rows only need more than a quarter of
      // them to differ.
      EXPECT_EQ(texts.size(), static_cast<std::size_t>(rows));
    } else {
      EXPECT_GT(texts.size(), static_cast<std::size_t>(rows) / 4);
    }
    // The samples hold 6 to 9 words; texts run on to a sample's last word,
    // and distinct ones as far as their row's number needs.
    const double mean = static_cast<double>(total_words) / rows;
    EXPECT_GT(mean, 5.5);
    // The higher limit for distinct texts allows for rows whose number needs more words than a
    // sample length gives.
    EXPECT_LT(mean, distinct ? 26.0 : 14.0);
  }
}

// The edges: one-word samples, one sample, a single repeated word, none.
TEST(WordModelTest, SmallVocabulariesStillAvoidTheSamples) {
  struct Case {
    std::vector<std::string_view> samples;
    bool distinct;
  };
  // With one-word samples, distinct texts take at least two words and drawn texts reach two on the
  // last try, so neither can equal a sample. With "ok" and "ok ok", the last try wants three
  // words, "ok ok ok", which no sample is.
  const Case cases[] = {
      {{"Widget", "Gadget", "Gizmo", "Doohickey", "Sprocket"}, true},
      {{"Widget", "Gadget", "Gizmo", "Doohickey", "Sprocket"}, false},
      {{"only one sample here"}, false},
      {{"ok", "ok ok"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.samples.front()) + (c.distinct ? " distinct" : ""));
    const WordModel model(c.samples, c.distinct, 1, 500);
    const std::set<std::string> samples(c.samples.begin(), c.samples.end());
    RandomGenerator random = SeededRandom(2);
    std::set<std::string> texts;
    for (int row = 0; row < 500; ++row) {
      const std::string text = model.Generate(random, row);
      ASSERT_EQ(samples.count(text), 0u) << text;
      texts.insert(text);
    }
    if (c.distinct) {
      EXPECT_EQ(texts.size(), 500u);
    }
  }
  RandomGenerator random = SeededRandom(2);
  // Samples made only of white space split into no words, so the model has none.
  EXPECT_FALSE(WordModel({" ", ""}, false, 1, 10).HasWords());
  // With no samples, even a distinct model returns "" before any numbering.
  EXPECT_EQ(WordModel({}, true, 1, 10).Generate(random, 0), "");
}

}  // namespace
}  // namespace tabloom
