/*
 * Feeds search answers as text to the parser and checks which record fields they fill, in the
 * current and in the older form. Both forms are split at the same separator, but their fields have
 * different meanings. The tests distinguish two kinds of bad input: an answer that is dropped and
 * leaves the record alone, and one that is accepted with some numbers left at 0.
 */
#include "SearchAnswer.h"

#include <gtest/gtest.h>

#include <string>

using YK::Protocol::Device::Info;
namespace SearchAnswer = YK::Protocol::Device::SearchAnswer;

namespace {

// Fields count from 0, so the id is field 12 and the port field 9. Thirteen fields are the least a
// valid answer has.
const std::string kCurrent = "VYRRESULT^100^AA:BB^192.168.5.30^x^y^1^2^3^5000^4^5^1234567";
// Here the id is field 7, and field 11 must be 1.
const std::string kOlder = "NVSEARCHRESULT^100^m^10.0.0.9^a^b^6^77^8^x^x^1^12";

bool Parse(const std::string& text, Info& info)
{
    return SearchAnswer::Parse(text.data(), text.size(), info);
}

// The numbers of a record in the order id, port, 6, 7, 8, 10, 11, 16.
std::vector<int32_t> Numbers(const Info& info)
{
    // This is also the order in which the parser reads them, so after a number that fails,
    // everything to its right stays 0.
    return {info.id,           info.port,          info.searchValue6,  info.searchValue7,
            info.searchValue8, info.searchValue10, info.searchValue11, info.searchValue16};
}

}  // namespace

TEST(SearchAnswer, CurrentAnswerFillsTheRecord)
{
    Info info;
    ASSERT_TRUE(Parse(kCurrent, info));
    // The last number is 0 because this answer ends at field 12 and has no field 16.
    EXPECT_EQ(Numbers(info), (std::vector<int32_t>{1234567, 5000, 1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(info.ip, "192.168.5.30");
    EXPECT_EQ(info.mac, "AA:BB");
    EXPECT_EQ(info.searchText4, "x");
    EXPECT_EQ(info.searchText5, "y");
    EXPECT_EQ(info.userName, "");
    EXPECT_EQ(info.serviceId, 0);
}

TEST(SearchAnswer, NumbersStopAtTheFirstThatDoesNotRead)
{
    struct Case {
        const char* text;
        std::vector<int32_t> numbers;
    };
    // In the third case the empty field 8 stops the reading after id, port, 6 and 7. In the
    // fourth, a leading space, a sign and trailing letters are accepted, so 80x gives 80. The last
    // id is too large for 32 bits and counts as unreadable.
    const Case cases[] = {
        // Letters in the id (read first) leave every number 0; the record is still valid.
        {"VYRRESULT^100^AA:BB^192.168.5.30^x^y^1^2^3^5000^4^5^abc", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"VYRRESULT^100^AA:BB^192.168.5.30^x^y^1^2^3^p^4^5^1234567", {1234567, 0, 0, 0, 0, 0, 0, 0}},
        {"VYRRESULT^100^AA:BB^192.168.5.30^x^y^1^2^^5000^4^5^9", {9, 5000, 1, 2, 0, 0, 0, 0}},
        // Field 16 counts from 17 fields on; the standard conversion's leniency holds.
        {"VYRRESULT^200^m^i^t^u^ 1^+2^-3^80x^4^5^7^^^^99", {7, 80, 1, 2, -3, 4, 5, 99}},
        {"VYRRESULT^100^m^i^t^u^1^2^3^4^5^6^99999999999", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Info info;
        ASSERT_TRUE(Parse(c.text, info)) << c.text;
        EXPECT_EQ(Numbers(info), c.numbers) << c.text;
    }
    Info info;
    ASSERT_TRUE(Parse("VYRRESULT^100^AA:BB^192.168.5.30^x^y^1^2^3^5000^4^5^abc", info));
    // Texts don't depend on the numbers: both addresses are filled although the id failed.
    EXPECT_EQ(info.mac, "AA:BB");
    EXPECT_EQ(info.ip, "192.168.5.30");
}

TEST(SearchAnswer, OlderAnswerFillsItsOwnFields)
{
    Info info;
    ASSERT_TRUE(Parse(kOlder, info));
    EXPECT_EQ(info.id, 77);
    // The older form carries no port, so a fixed one is used.
    EXPECT_EQ(info.port, 8800);
    // The fields move: 6 goes to searchValue7, 8 to searchValue16 and 12 to searchValue11.
    EXPECT_EQ(info.searchValue7, 6);
    EXPECT_EQ(info.searchValue16, 8);
    EXPECT_EQ(info.searchValue11, 12);
    EXPECT_EQ(info.searchValue6, 0);
    EXPECT_EQ(info.searchValue8, 0);
    EXPECT_EQ(info.searchValue10, 0);
    EXPECT_EQ(info.ip, "10.0.0.9");
    EXPECT_EQ(info.mac, "m");
    EXPECT_EQ(info.searchText4, "a");
    EXPECT_EQ(info.searchText5, "b");
}

TEST(SearchAnswer, InvalidAnswersAreDroppedAndLeaveTheRecord)
{
    const char* cases[] = {
        "VYRRESULT^300^AA:BB^192.168.5.30^x^y^1^2^3^5000^4^5^1234567",  // field 1 not 100 or 200
        "VYRRESULT^100^AA:BB^192.168.5.30^x^y^1^2^3^5000^4^5",          // 12 fields
        "VYRRESULT^100 ^AA:BB^192.168.5.30^x^y^1^2^3^5000^4^5^1",
        "vyrresult^100^AA:BB^192.168.5.30^x^y^1^2^3^5000^4^5^1",
        " VYRRESULT^100^AA:BB^192.168.5.30^x^y^1^2^3^5000^4^5^1",
        "NVSEARCHRESULT^100^m^10.0.0.9^a^b^6^77^8^x^x^2^12",   // field 11 must read as 1
        "NVSEARCHRESULT^100^m^10.0.0.9^a^b^6^77^8^x^x^1",      // older form with 12 fields
        "NVSEARCHRESULT^100^m^10.0.0.9^a^b^z^77^8^x^x^1^12",   // fields 6, 7, 8, 12 must read
        "NVSEARCHRESULT^100^m^10.0.0.9^a^b^6^z^8^x^x^1^12",
        "NVSEARCHRESULT^100^m^10.0.0.9^a^b^6^77^z^x^x^1^12",
        "NVSEARCHRESULT^100^m^10.0.0.9^a^b^6^77^8^x^x^1^z",
        "NVSEARCHRESULT^300^m^10.0.0.9^a^b^6^77^8^x^x^1^12",
        "OTHER^100^m^10.0.0.9^a^b^6^77^8^x^x^1^12",
        "",
    };
    for (const char* text : cases) {
        Info info;
        // A marker that shows whether a dropped answer has touched the record.
        info.id = -9;
        EXPECT_FALSE(Parse(text, info)) << text;
        EXPECT_EQ(info.id, -9) << text;
    }
}

TEST(SearchAnswer, TextIsReadUpToTheFirstZeroAfterLeadingLineBreaks)
{
    Info info;
    // Line breaks are skipped in any order and number, whereas a leading space makes the answer
    // invalid.
    ASSERT_TRUE(Parse("\r\n\n\r" + kCurrent, info));
    EXPECT_EQ(info.id, 1234567);

    const std::string withZero = kCurrent + std::string(1, '\0') + "99^junk";
    ASSERT_TRUE(Parse(withZero, info));
    EXPECT_EQ(info.id, 1234567);

    // Only size bytes are read: the last digit is left out.
    ASSERT_TRUE(SearchAnswer::Parse(kCurrent.data(), kCurrent.size() - 1, info));
    EXPECT_EQ(info.id, 123456);
}

TEST(SearchAnswer, LongFieldIsCutTo127Characters)
{
    const std::string mac(200, 'M');
    Info info;
    ASSERT_TRUE(Parse("VYRRESULT^100^" + mac + "^192.168.5.30^x^y^1^2^3^5000^4^5^1234567", info));
    EXPECT_EQ(info.mac, std::string(127, 'M'));
    // The cut must not shift the fields behind it.
    EXPECT_EQ(info.ip, "192.168.5.30");
    EXPECT_EQ(info.id, 1234567);
}

TEST(SearchAnswer, SeparatorsAfterTheHundredthAreIgnored)
{
    const auto fields = SearchAnswer::Fields(std::string(150, '^').data(), 150);
    // 150 separators would give 151 fields; reading stops after 100 of them, which leaves 101.
    EXPECT_EQ(fields.size(), 101u);
    const std::string text = "a^b^^c";
    EXPECT_EQ(SearchAnswer::Fields(text.data(), text.size()), (std::vector<std::string>{"a", "b", "", "c"}));
    // A separator at the end still opens one more, empty field.
    EXPECT_EQ(SearchAnswer::Fields("x^", 2), (std::vector<std::string>{"x", ""}));
}
