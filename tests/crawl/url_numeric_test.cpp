/*
 * Checks helpers that recognise decimal and hexadecimal digit texts, read hexadecimal text into an
 * integer and reverse the four bytes of an IPv4 value.
 */
#include "crawl/url_numeric.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlNumeric, DigitTexts)
{
    EXPECT_TRUE(crawl::IsDecimalText("0123456789"));
    // Empty text is no number, in either base.
    EXPECT_FALSE(crawl::IsDecimalText(""));
    EXPECT_FALSE(crawl::IsDecimalText("12a"));
    EXPECT_FALSE(crawl::IsDecimalText("-1"));
    EXPECT_TRUE(crawl::IsHexText("0123456789abcdefABCDEF"));
    EXPECT_FALSE(crawl::IsHexText(""));
    EXPECT_FALSE(crawl::IsHexText("cafeg"));
    EXPECT_FALSE(crawl::IsHexText("1.2"));
}

TEST(UrlNumeric, HexToIntReadsDigitsAndRejectsTheRest)
{
    EXPECT_EQ(crawl::HexToInt("cafe"), 0xCAFEu);
    EXPECT_EQ(crawl::HexToInt("C0A80101"), 0xC0A80101u);
    // Empty text and text with a non-hex character both read as zero, the same result as "0".
    EXPECT_EQ(crawl::HexToInt(""), 0u);
    EXPECT_EQ(crawl::HexToInt("12x4"), 0u);
    // Seventeen digits: the highest is shifted out.
    EXPECT_EQ(crawl::HexToInt("1fedcba9876543210"), 0xFEDCBA9876543210u);
}

TEST(UrlNumeric, SwapIpv4BytesReversesTheBytes)
{
    // Worked example: bytes 01 02 03 04 come back as 04 03 02 01.
    EXPECT_EQ(crawl::SwapIpv4Bytes(0x01020304u), 0x04030201u);
    EXPECT_EQ(crawl::SwapIpv4Bytes(0xC0A80101u), 0x0101A8C0u);
    EXPECT_EQ(crawl::SwapIpv4Bytes(0u), 0u);
}

} // namespace
