// The Japanese sets' bytes of the fixed texts, made while compiling, against the encoder at
// run time: every fixed text on every page the program writes, and whole pages encoded both
// ways.
#include "front/charset.hpp"
#include "front/entry.hpp"
#include "support.hpp"
#include "text_rows.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vessarin {
namespace {

struct NamedPage {
    std::string name;
    std::unique_ptr<Page> page;
};

NamedPage page_of(std::vector<const char*> words)
{
    NamedPage named{"", std::make_unique<Page>()};
    for (const char* word : words) {
        named.name += std::string(named.name.empty() ? "" : " ") + word;
    }
    compose_run(words, *named.page);
    return named;
}

// A page for every row of every table, the three readings on one page, the usage text both
// ways it is shown, and the version line: every fixed text that the program writes.
std::vector<NamedPage> every_page()
{
    std::vector<NamedPage> pages;
    for (const auto& row : TEXT_ROWS) {
        const testing::Words words(row.words);
        pages.push_back(page_of(words.pointers));
    }
    pages.push_back(page_of({"/t1990,5,3", "/sKATOH,JUNPEI", "/d3,20"}));
    pages.push_back(page_of({"--help"}));
    pages.push_back(page_of({"/x"}));
    pages.push_back(page_of({"--version"}));
    return pages;
}

std::string encoded_at_run_time(std::string_view text, Charset charset)
{
    Page out;
    return encode(text, charset, out) ? std::string(out.text()) : "<refused>";
}

TEST(FixedTexts, EachIsItsTextEncodedAtRunTime)
{
    for (const auto& [name, page] : every_page()) {
        SCOPED_TRACE(name);
        ASSERT_GT(page->piece_count, 0U);
        for (std::size_t i = 0; i < page->piece_count; ++i) {
            const Page::Piece& piece = page->pieces[i];
            const std::string_view utf8(page->bytes.data() + piece.at, piece.size);
            SCOPED_TRACE(std::string(utf8));
            EXPECT_EQ(std::string(piece.forms, piece.jis_size), encoded_at_run_time(utf8, Charset::cp932));
            EXPECT_EQ(std::string(piece.forms + piece.jis_size, piece.jis_size),
                      encoded_at_run_time(utf8, Charset::euc_jp));
        }
    }
}

// Only what came from the words stands between the fixed texts, and it is ASCII: every text
// of the program's own is copied in the Japanese sets, none is encoded at run time.
TEST(FixedTexts, OnlyTheWordsAsciiStandsBetweenThem)
{
    for (const auto& [name, page] : every_page()) {
        SCOPED_TRACE(name);
        EXPECT_LT(page->piece_count, Page::PIECES);
        std::size_t from = 0;
        for (std::size_t i = 0; i <= page->piece_count; ++i) {
            const std::size_t until = i < page->piece_count ? page->pieces[i].at : page->size;
            ASSERT_LE(from, until);
            for (std::size_t at = from; at < until; ++at) {
                EXPECT_LT(static_cast<unsigned char>(page->bytes[at]), 0x80U) << "at byte " << at;
            }
            if (i < page->piece_count) {
                from = until + page->pieces[i].size;
            }
        }
    }
}

TEST(EncodePage, GivesWhatEncodingItsTextGives)
{
    for (const auto& [name, page] : every_page()) {
        SCOPED_TRACE(name);
        for (const Charset charset : {Charset::utf8, Charset::cp932, Charset::euc_jp}) {
            Page out;
            ASSERT_TRUE(encode(*page, charset, out));
            EXPECT_EQ(std::string(out.text()), encoded_at_run_time(page->text(), charset));
        }
    }
}

// The inside of a JSON string for text, escaped here byte by byte as RFC 8259 allows.
std::string json_escaped(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += c;
        } else if (byte < 0x20) {
            constexpr char hex[] = "0123456789abcdef";
            escaped += std::string("\\u00") + hex[byte >> 4U] + hex[byte & 0xFU];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// A document holds the page composed straight into it as a string, the fixed texts escaped
// while compiling: the same bytes as the page escaped at run time.
TEST(FixedTexts, WriteThePageIntoADocumentAsItsTextEscaped)
{
    for (const auto& row : TEXT_ROWS) {
        SCOPED_TRACE(row.words);
        std::istringstream split(row.words);
        std::vector<std::string> words{std::istream_iterator<std::string>(split), {}};
        std::vector<const char*> pointers{"--json"};
        for (const auto& word : words) {
            pointers.push_back(word.c_str());
        }
        Page document;
        compose_run(pointers, document);
        const std::string_view text = document.text();
        const std::string_view lead = "\"page\":\"";
        const auto at = text.rfind(lead);
        ASSERT_NE(at, std::string_view::npos);
        ASSERT_TRUE(text.ends_with("\"}\n"));
        const auto page = page_of(std::vector<const char*>(pointers.begin() + 1, pointers.end()));
        EXPECT_EQ(std::string(text.substr(at + lead.size(), text.size() - at - lead.size() - 3)),
                  json_escaped(page.page->text()));
    }
}

// A document written into a page with less room than it needs, at every size from none to
// all of it, leaves the page overflowed and writes nothing past the page's end.
TEST(Document, WithoutRoomLeavesThePageOverflowed)
{
    const std::vector<const char*> words{"--json", "/t1990,5,3", "/sKATOH,JUNPEI", "/d3,20"};
    Page whole;
    compose_run(words, whole);
    ASSERT_FALSE(whole.overflowed);
    const std::size_t size = whole.size;
    for (std::size_t room = 0; room <= size; room += 7) {
        SCOPED_TRACE(room);
        auto page = std::make_unique<Page>();
        append(*page, std::string(Page::CAPACITY - room, 'x'));
        RunRecord run;
        decide_run(words, run);
        compose_run(run, *page);
        EXPECT_EQ(page->overflowed, room < size);
        EXPECT_LE(page->size, Page::CAPACITY);
    }
}

// Text appended as it is, not as a fixed text, is encoded at run time, and a character
// the sets cannot write still refuses the whole page.
TEST(EncodePage, EncodesOtherTextAtRunTimeAndRefusesWhatItCannotWrite)
{
    struct PageCase {
        std::string_view text;
        std::string cp932;
    };
    const PageCase cases[] = {
        {"》", "\x81\x73\x81\x74"},
        {"A1", "\x81\x73" "A1"},
        {"鬱", "<refused>"},
        {"\xE3\x80", "<refused>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        Page page;
        append(page, FIXED<"《">);
        append(page, c.text);
        Page out;
        const bool encoded = encode(page, Charset::cp932, out);
        EXPECT_EQ(encoded ? std::string(out.text()) : "<refused>", c.cp932);
        if (!encoded) {
            EXPECT_EQ(out.size, 0U);
        }
    }
}

TEST(EncodePage, ForgetsTheFixedTextsOfAClearedPage)
{
    Page page;
    append(page, FIXED<"《》">);
    page.json_string = true;
    page.clear();
    append(page, std::string_view("abcdef"));
    Page out;
    ASSERT_TRUE(encode(page, Charset::euc_jp, out));
    EXPECT_EQ(out.text(), "abcdef");
}

// Beyond the pieces that a page notes, fixed texts are encoded at run time like the rest.
TEST(EncodePage, EncodesTheFixedTextsBeyondThePiecesAtRunTime)
{
    Page page;
    std::string expected;
    for (std::size_t i = 0; i < Page::PIECES + 3; ++i) {
        append(page, FIXED<"《">);
        append_char(page, 'x');
        expected += "\xA1\xD4x";
    }
    EXPECT_EQ(page.piece_count, Page::PIECES);
    Page out;
    ASSERT_TRUE(encode(page, Charset::euc_jp, out));
    EXPECT_EQ(out.text(), expected);
}

} // namespace
} // namespace vessarin
