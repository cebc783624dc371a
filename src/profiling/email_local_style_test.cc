/*
 * Tests style learning over sample address lists, and style parsing with its pieces and error
 * messages.
 */
#include "profiling/email_local_style.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tabloom {
namespace {

TEST(EmailLocalStyleTest, LearnsTheStyleMostAddressesFollow) {
  struct Case {
    std::vector<std::string_view> addresses;
    const char* style;
  };
  // "noah_smith" is outvoted two to one. Two of three addresses ending in digits add "{n}".
  // All-digit and empty local parts cast no vote, so the default stands, as it does for an empty
  // list.
  const Case cases[] = {
      {{"ava.thompson@x.com", "liam.brown@y.org", "noah_smith@x.com"}, "{first}.{last}"},
      {{"Ava_Thompson@x.com", "Liam_Brown@x.com"}, "{First}_{Last}"},
      {{"thompson.ava@x.com", "brown.liam@x.com"}, "{last}.{first}"},
      {{"athompson@x.com", "lbrown@x.com", "nsmith@x.com"}, "{f}{last}"},
      {{"a.thompson@x.com", "l.brown@x.com"}, "{f}.{last}"},
      {{"ava@x.com", "liam@x.com"}, "{first}"},
      {{"avat@x.com", "liamb@x.com"}, "{first}{l}"},
      {{"ava.thompson42@x.com", "liam.brown7@x.com", "noah.smith@x.com"}, "{first}.{last}{n}"},
      // Names the lists do not hold read as given name then family name.
      {{"xin.zhao@x.com", "ola.nordmann@x.com"}, "{first}.{last}"},
      {{"qzwx@x.com", "plmo@x.com"}, "{first}{last}"},
      {{"1234@x.com", "@x.com"}, "{first}.{last}"},
      {{}, "{first}.{last}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(EmailLocalStyle::Learn(c.addresses), c.style);
  }
}

TEST(EmailLocalStyleTest, ParsesPiecesAndRejectsBrokenStyles) {
  using Kind = EmailLocalStyle::Piece::Kind;
  std::vector<EmailLocalStyle::Piece> pieces;
  std::string error;
  // "{F}" is the given name's capitalized letter, and "-x" stays one literal before the number,
  // giving five pieces.
  ASSERT_TRUE(EmailLocalStyle::TryParse("{F}.{last}-x{n}", pieces, error)) << error;
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(pieces[0].kind, Kind::FirstLetter);
  EXPECT_TRUE(pieces[0].capitalized);
  EXPECT_EQ(pieces[1].literal, ".");
  EXPECT_EQ(pieces[2].kind, Kind::Last);
  EXPECT_FALSE(pieces[2].capitalized);
  EXPECT_EQ(pieces[3].literal, "-x");
  EXPECT_EQ(pieces[4].kind, Kind::Number);

  struct Case {
    const char* style;
    const char* error;
  };
  // An unclosed "{first" is reported without a closing brace.
  const Case cases[] = {
      {"{first} {last}", "an e-mail style holds ' ', which an address cannot"},
      {"{first}@{last}", "an e-mail style holds '@', which an address cannot"},
      {"{middle}.{last}", "an e-mail style has the unknown piece '{middle}'"},
      {"{first", "an e-mail style has the unknown piece '{first'"},
      {"info{n}", "an e-mail style needs a given or family name"},
      {"", "an e-mail style needs a given or family name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // Starting from one piece shows that a failed parse leaves out as it was.
    std::vector<EmailLocalStyle::Piece> kept(1);
    EXPECT_FALSE(EmailLocalStyle::TryParse(c.style, kept, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(kept.size(), 1u);
  }
}

}  // namespace
}  // namespace tabloom
