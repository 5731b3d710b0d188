// The encoder against the C library's iconv: every character of its table, whole pages,
// ASCII, and the text it must refuse.
#include "front/charset.hpp"
#include "front/entry.hpp"
#include "readings/jis_table.hpp"
#include "tools/iconv.hpp"
#include "support.hpp"
#include "text_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vessarin {
namespace {

std::optional<std::string> iconv_from_utf8(std::string_view text, const char* to_code)
{
    return testing::iconv_convert(text, "UTF-8", to_code);
}

std::string encoded(std::string_view text, Charset charset)
{
    Page out;
    if (!encode(text, charset, out)) {
        EXPECT_EQ(out.size, 0U);
        return "<refused>";
    }
    return std::string(out.text());
}

// The UTF-8 bytes of a table key: the lead byte is the highest byte that is not zero.
std::string utf8_of(std::uint32_t key)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<char>((key >> shift) & 0xFF);
        if (byte != 0 || !text.empty()) {
            text += byte;
        }
    }
    return text;
}

struct CharsetName {
    Charset charset;
    const char* iconv_name;
};
constexpr CharsetName JAPANESE_SETS[] = {{Charset::cp932, "CP932"}, {Charset::euc_jp, "EUC-JP"}};

TEST(Encode, EveryCharacterOfTheTableAsIconvWritesIt)
{
    int entries = 0;
    for (const auto& slot : jis::SLOTS) {
        if (slot.utf8 == 0) {
            continue;
        }
        ++entries;
        const std::string character = utf8_of(slot.utf8);
        SCOPED_TRACE(character);
        for (const auto& set : JAPANESE_SETS) {
            EXPECT_EQ(std::optional<std::string>(encoded(character, set.charset)),
                      iconv_from_utf8(character, set.iconv_name));
        }
    }
    EXPECT_EQ(entries, jis::CHARACTERS);
}

TEST(Encode, WholePagesOfEveryTextAsIconvWritesThem)
{
    std::vector<std::string> pages;
    for (const auto& row : TEXT_ROWS) {
        const testing::Words words(row.words);
        Page page;
        ASSERT_TRUE(testing::compose_readings(words.pointers, page)) << row.words;
        pages.emplace_back(page.text());
    }
    Page usage;
    compose_usage(usage);
    pages.emplace_back(usage.text());
    for (const auto& page : pages) {
        SCOPED_TRACE(page.substr(0, page.find('\n')));
        EXPECT_EQ(encoded(page, Charset::utf8), page);
        for (const auto& set : JAPANESE_SETS) {
            EXPECT_EQ(std::optional<std::string>(encoded(page, set.charset)), iconv_from_utf8(page, set.iconv_name));
        }
    }
}

TEST(Encode, KnownBytesInBothSets)
{
    EXPECT_EQ(encoded("《　…⇒》。", Charset::cp932), "\x81\x73\x81\x40\x81\x63\x81\xCB\x81\x74\x81\x42");
    EXPECT_EQ(encoded("《　…⇒》。", Charset::euc_jp), "\xA1\xD4\xA1\xA1\xA1\xC4\xA2\xCD\xA1\xD5\xA1\xA3");
    // The backslash printed for a name without consonants stays one byte.
    EXPECT_EQ(encoded("子音 \\", Charset::cp932), "\x8E\x71\x89\xB9 \\");
    EXPECT_EQ(encoded("子音 \\", Charset::euc_jp), "\xBB\xD2\xB2\xBB \\");
    // Usage line 2 in code page 932, as the DOS program stored it.
    EXPECT_EQ(encoded("By ぱらむ\n", Charset::cp932), "By \x82\xCF\x82\xE7\x82\xDE\n");
}

TEST(Usage, IsTheSixLinesInEveryCharset)
{
    Page page;
    compose_usage(page);
    const std::string_view usage = page.text();
    EXPECT_TRUE(usage.starts_with("Vessarin Ver 1.00  By Osrel.Danvik\nFM-TOWNS T-OSv1.1L30 Version By ぱらむ\n"));
    EXPECT_TRUE(usage.ends_with("\n　例）加藤　純平 ⇒ KATOH JUNPEI（長音に注意）\n"));
    EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 6);
    const std::string cp932 = encoded(usage, Charset::cp932);
    EXPECT_TRUE(cp932.starts_with("Vessarin Ver 1.00  By Osrel.Danvik\n"
                                  "FM-TOWNS T-OSv1.1L30 Version By \x82\xCF\x82\xE7\x82\xDE\n"));
    // Eight full-width spaces, then one ASCII space, indent the /t and /s lines.
    EXPECT_NE(cp932.find("\n\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40\x81\x40 /tYYYY,MM,DD ("),
              std::string::npos);
    EXPECT_NE(encoded(usage, Charset::euc_jp), "<refused>");
}

TEST(Encode, AsciiPassesThroughUnchanged)
{
    std::string ascii;
    for (int c = 0; c < 0x80; ++c) {
        ascii += static_cast<char>(c);
    }
    for (const Charset charset : {Charset::utf8, Charset::cp932, Charset::euc_jp}) {
        EXPECT_EQ(encoded(ascii, charset), ascii);
    }
}

TEST(Encode, RefusesWhatItCannotWriteExactly)
{
    const std::string refused[] = {
        "\xE2\x82",              // cut off inside a character
        "\xF0\x9F\x98\x80",      // a character of four bytes
        "鬱",                    // in JIS X 0208, but in no text of the program
        "\xC3\xA9",              // é: not in JIS X 0208 at all
        "\xC0\xAF",              // an overlong slash
        "\xE0\x80\xAF",          // an overlong slash of three bytes
        "\x80",                  // a lone continuation byte
        "\xE3\x80",              // a full-width space without its last byte
        std::string("a\0\xFF", 3),
    };
    for (const auto& text : refused) {
        SCOPED_TRACE(::testing::PrintToString(text));
        for (const auto& set : JAPANESE_SETS) {
            // A refusal comes after good text too: nothing of it is kept.
            EXPECT_EQ(encoded("《" + text, set.charset), "<refused>");
            EXPECT_EQ(encoded(text + "》", set.charset), "<refused>");
        }
    }
}

TEST(Encode, RefusesAPageThatWouldNotFit)
{
    Page out;
    const std::string too_long(Page::CAPACITY + 1, 'x');
    EXPECT_FALSE(encode(too_long, Charset::cp932, out));
    EXPECT_TRUE(out.overflowed);
    EXPECT_EQ(out.size, 0U);
    EXPECT_TRUE(encode(std::string_view(too_long).substr(1), Charset::euc_jp, out));
    EXPECT_EQ(out.size, Page::CAPACITY);
}

} // namespace
} // namespace vessarin
