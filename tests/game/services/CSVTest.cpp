/*
 * Runs the CSV decoder over a table of texts and compares the complete result, rows and fields
 * together, with the rows each entry expects.
 */
#include <gtest/gtest.h>

#include "game/services/CSV.h"

using game::CSV;
using Rows = std::vector<CSV::Row>;

namespace {

struct DecodeCase {
    // Also becomes the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* name;
    std::string text;
    Rows expected;
};
// Test listings name the case, not its bytes.
inline void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }


class CSVTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CSVTest, Decodes) { EXPECT_EQ(CSV::Decode(GetParam().text), GetParam().expected); }

// A line feed ends a row, while a carriage return is data. One line feed straight after a row's
// end is swallowed: "a\n\nb" gives two rows, but "a\n\n\nb" gives three, the middle one holding a
// single empty field.
INSTANTIATE_TEST_SUITE_P(
    Cases, CSVTest,
    ::testing::Values(
        DecodeCase{"QuotedCommaThenOneFieldRow", "a,\"b,c\",d\ne", {{"a", "b,c", "d"}, {"e"}}},
        DecodeCase{"DoubledQuoteInsideQuotes", "\"say \"\"hi\"\"\"", {{"say \"hi\""}}},
        DecodeCase{"QuotedLineFeedStaysInField", "\"x\ny\",z\n", {{"x\ny", "z"}}},
        DecodeCase{"TrailingCommaGivesEmptyField", "a,\nb,", {{"a", ""}, {"b", ""}}},
        DecodeCase{"CarriageReturnKeptAsData", "a,b\r\nc\r\n", {{"a", "b\r"}, {"c\r"}}},
        DecodeCase{"TwoLineFeedsEndOneRow", "a\n\nb", {{"a"}, {"b"}}},
        DecodeCase{"ThreeLineFeedsYieldEmptyFieldRow", "a\n\n\nb", {{"a"}, {""}, {"b"}}},
        DecodeCase{"FinalLineFeedMakesNoRow", "a,b\n", {{"a", "b"}}},
        DecodeCase{"EmptyTextNoRows", "", {}},
        DecodeCase{"QuoteInsideFieldIsOrdinary", "ab\"c\",d", {{"ab\"c\"", "d"}}},
        DecodeCase{"TextAfterClosingQuoteJoinsField", "\"ab\"cd,e", {{"abcd", "e"}}},
        DecodeCase{"EmptyFieldsBetweenCommas", ",,x", {{"", "", "x"}}},
        DecodeCase{"Utf8PassesThrough", "\xE5\xA5\xBD,\"\xE4\xBD\xA0,\xE5\xA5\xBD\"", {{"\xE5\xA5\xBD", "\xE4\xBD\xA0,\xE5\xA5\xBD"}}}),
    [](const ::testing::TestParamInfo<DecodeCase>& i) { return std::string(i.param.name); });

}  // namespace
