// The name reading: the surname, given-name and name numbers, the consonant and vowel
// numbers, the first vowel and first consonant of the given name, and the sentences for them.
#include "readings.hpp"

#include "../numerology/reduce.hpp"

#include <algorithm>

namespace vessarin {

constexpr std::array<std::string_view, 12> NAME_TEXT{
    "ローマ字で入力してもらえないと、占えません", // 0: no letters to count
    "男性的でたくましい。リーダーの才能がある。哲学、物理学などに向く",
    "おとなしいが親切である。創作の才能がある。絵画など芸術方面に向く",
    "快活で穏やかである。文筆力や会話力がある。作曲家、美容師等に向く",
    "まじめで努力家だ。正確さと規律性に優れる。エンジニアなどに向く",
    "二面的な性格だ。直感力にすぐれ敏速である。スポーツ選手などに向く",
    "地味だが信頼できる。忍耐力があり愛情豊か。重い仕事を完遂できる",
    "近寄りがたい人物。冷徹なまでの知性と直感力。宗教や神秘学に向く",
    "タフで情熱的で魅力がある。統率力があり文化的な組織や施設をつくる",
    "よくわからない人物。他人を感化する才能がある。教師や牧師等に向く",
    "抜群に頭がいい。鋭敏な感性を持つ。直感というより霊感に近い", // 10: master number 11
    "ユニークで極端。強大な才能とカリスマ性を持つ", // 11: master number 22
};

constexpr std::array<std::string_view, 12> DESIRE_TEXT{
    "ローマ字で入力してもらえないと、どんな願望かわかりません", // 0: no letters to count
    "認められたい、尊敬されたい、新しいものを創造したい",
    "愛されたい、安全でいたい、守ってもらいたい、隠れていたい",
    "好きなことをしたい、自由でありたい、陽気になりたい",
    "確実でありたい、安定したい、自己を厳しく鍛えたい",
    "何でも知りたい、好奇心を満足させたい、いつも新鮮でいたい",
    "美しくありたい、平和でありたい、恋をしたい、所有したい",
    "価値のあるものを創造したい、精神的愛を広めたい",
    "物質的に豊かになりたい、支配したい、攻撃したい",
    "同情したい、奉仕したい、道徳的でありたい、支配されたい",
    "理想を実現したい、能力を限りなく発揮したい", // 10: master number 11
    "尊敬されたい、何か大きなことをやりとげたい", // 11: master number 22
};

constexpr std::array<std::string_view, 28> LETTER_TEXT{
    "明るく陽気。社交上手で情熱家。やや短気", // A
    "内気で小心。情緒的で穏やかな性格", // B
    "社交的。機敏で創造力に富む", // C
    "まじめで努力家。誠実で思慮深い", // D
    "複雑な性格。発明工夫の才があり競争は苦手", // E
    "責任感があり愛情豊か。大胆な行動力を持つ", // F
    "鋭い知力と感性をもつ。心配性で孤独を好む", // G
    "鋭い感性を持ち、実行力に富む", // H
    "鋭い知性の持ち主。デリケートな感性を持つ", // I
    "リーダーの素質があり、野心的で楽天的", // J
    "すべての能力において強力である", // K
    "創造性豊かで社交的。楽天家", // L
    "努力家。温和で上品。親しみやすい", // M
    "行動が大胆。落ち着きがない", // N
    "おおらかで思いやりがある。自己の信念に堅い", // O
    "鋭い知性を持ち、地味で内向的。優柔不断", // P
    "情熱的で実行力がある。リーダーの才能もある", // Q
    "理想主義者で有能。人情味に厚い", // R
    "リーダーの才能がある。野心家で創造性豊か", // S
    "やさしい性格。柔和さの持ち主", // T
    "柔和でやさしい。粘り強い忍耐力がある", // U
    "すべてにわたり有能である", // V
    "多彩な経験を求める快活な性格", // W
    "度量が大きい。温厚な性格", // X
    "聡明で適応力がある。内向的な性格", // Y
    "情熱と強い意志を持つ。人を感化する才能がある", // Z
    "名前に母音がありません。どう発音するのやら", // 26: no vowel
    "名前に子音がありません。珍しいお名前ですな", // 27: no consonant
};

constexpr std::array<ListRow, 12> DESIRE_ITEMS = list_rows(DESIRE_TEXT);

namespace {

// The rows of LETTER_TEXT for a given name without a vowel or without a consonant; the
// page prints the codes after 'Z' for them.
constexpr std::int16_t NO_VOWEL = 26;
constexpr std::int16_t NO_CONSONANT = 27;

struct NameSums {
    std::int16_t surname = 0;
    std::int16_t given = 0;
    std::array<std::int16_t, 2> by_class{}; // indexed by LETTER_CLASS: vowels, consonants
};

// Copies one part of the name into the record with the value of every letter as one digit,
// and adds them up. The given name starts at slot 1, since its slot 0 holds the separator
// that ended the surname.
std::int16_t read_part(const NameBuffer& name, std::int16_t part, NamePart& out, NameSums& sums)
{
    std::int16_t sum = 0;
    for (std::int16_t slot = part; slot < name.count[part]; ++slot) {
        const char letter = name.letters[part][slot];
        const auto value = name.values[part][slot];
        const auto letter_class = numerology::LETTER_CLASS[letter - 'A'];
        out.letters[out.size] = letter;
        out.digits[out.size] = static_cast<char>('0' + value);
        ++out.size;
        sum = static_cast<std::int16_t>(sum + value);
        sums.by_class[letter_class] = static_cast<std::int16_t>(sums.by_class[letter_class] + value);
    }
    return sum;
}

// The first letter of the part in the class, or '\0'.
char first_of_class(const NamePart& part, std::int16_t letter_class)
{
    const std::string_view letters = part.text();
    const auto* const found = std::find_if(letters.begin(), letters.end(), [letter_class](char letter) {
        return numerology::LETTER_CLASS[letter - 'A'] == letter_class;
    });
    return found == letters.end() ? '\0' : *found;
}

// The row of DESIRE_TEXT for a consonant or vowel number.
std::size_t desire_row(std::int16_t number)
{
    return static_cast<std::size_t>(numerology::master_index(number));
}

ListText desire(std::int16_t number)
{
    const std::size_t row = desire_row(number);
    return {DESIRE_TEXT[row], &DESIRE_ITEMS[row]};
}

// The row of LETTER_TEXT for a first vowel or consonant, or for none.
std::size_t letter_row(char letter, std::int16_t none)
{
    return static_cast<std::size_t>(letter == '\0' ? none : letter - 'A');
}

// Without a vowel or a consonant the codes after 'Z' are printed: '[' and the backslash,
// which a Shift-JIS console shows as a yen sign.
char shown_letter(char letter, std::int16_t none)
{
    return letter == '\0' ? static_cast<char>('A' + none) : letter;
}

} // namespace

void read_name(const RequestSet& requests, NameReading& reading)
{
    using numerology::digit_reduce;
    const NameBuffer& name = requests.name;
    NameSums sums;
    sums.surname = read_part(name, NameBuffer::SURNAME, reading.surname, sums);
    sums.given = read_part(name, NameBuffer::GIVEN, reading.given, sums);

    reading.surname_number = digit_reduce(sums.surname, true);
    reading.given_number = digit_reduce(sums.given, true);
    reading.name_number =
        digit_reduce(static_cast<std::int16_t>(reading.surname_number + reading.given_number), true);
    reading.consonant_number = digit_reduce(sums.by_class[numerology::CONSONANT], true);
    reading.vowel_number = digit_reduce(sums.by_class[numerology::VOWEL], true);
    reading.first_vowel = first_of_class(reading.given, numerology::VOWEL);
    reading.first_consonant = first_of_class(reading.given, numerology::CONSONANT);

    reading.name_text = NAME_TEXT[numerology::master_index(reading.name_number)];
    reading.vowel_text = LETTER_TEXT[letter_row(reading.first_vowel, NO_VOWEL)];
    reading.consonant_text = LETTER_TEXT[letter_row(reading.first_consonant, NO_CONSONANT)];
    // The outer desire comes from the consonants, the inner desire from the vowels.
    reading.outer_desire = desire(reading.consonant_number);
    reading.inner_desire = desire(reading.vowel_number);
}

// The sentences come from the rows that the record's numbers and letters pick, which are the
// texts of the record, each with its bytes in the Japanese sets.
void report_name(const NameReading& reading, Page& page)
{
    append(page, FIXED<"《 ">);
    append(page, reading.surname.text());
    append(page, FIXED<" ">);
    append(page, reading.given.text());
    append(page, FIXED<" さんの姓名数 》\n 　">);
    append(page, reading.surname.digit_text());
    append(page, FIXED<" ">);
    append(page, reading.given.digit_text());
    append(page, FIXED<" …… 数値化\n姓数 ">);
    append_number(page, reading.surname_number, 2);
    append(page, FIXED<"　　名数 ">);
    append_number(page, reading.given_number, 2);
    append(page, FIXED<"　　姓名数 ">);
    append_number(page, reading.name_number, 2);
    append(page, FIXED<"\n子音数 ">);
    append_number(page, reading.consonant_number, 3);
    append(page, FIXED<"　　母音数 ">);
    append_number(page, reading.vowel_number, 2);
    append(page, FIXED<"\n最初の母音 ">);
    append_char(page, shown_letter(reading.first_vowel, NO_VOWEL));
    append(page, FIXED<"　最初の子音 ">);
    append_char(page, shown_letter(reading.first_consonant, NO_CONSONANT));

    // Each sentence's full stop and newline and the next one's lead are one fixed text.
    const auto name_row = static_cast<std::size_t>(numerology::master_index(reading.name_number));
    append(page, FIXED<"\n　">);
    append(page, fixed_row<NAME_TEXT>(name_row));
    append(page, FIXED<"。\n　">);
    append(page, fixed_row<LETTER_TEXT>(letter_row(reading.first_vowel, NO_VOWEL)));
    append(page, FIXED<"。\n　">);
    append(page, fixed_row<LETTER_TEXT>(letter_row(reading.first_consonant, NO_CONSONANT)));
    append(page, FIXED<"。\n外的願望　">);
    append(page, fixed_row<DESIRE_TEXT>(desire_row(reading.consonant_number)));
    append(page, FIXED<"。\n内的願望　">);
    append(page, fixed_row<DESIRE_TEXT>(desire_row(reading.vowel_number)));
    append(page, FIXED<"。\n\n">);
}

} // namespace vessarin
