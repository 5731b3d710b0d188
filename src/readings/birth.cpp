// The birth-date reading: the birth number folded from the year, month and day, with its
// title, strengths and weaknesses, and a sentence for the day of the month.
#include "readings.hpp"

#include "../numerology/reduce.hpp"

namespace vessarin {

constexpr std::array<std::string_view, 12> BIRTH_TITLE{
    "",
    "天地創造を司る栄光の王",
    "神秘界を描く幻想の詩人",
    "精神に光を投げる自由人",
    "宇宙の法則を操る管理者",
    "叡智の園を切り開く探検家",
    "平和と美を招く愛の使者",
    "隠れた秘儀を解く哲学者",
    "限界を超えて昇る登山者",
    "深い人類愛と知恵の教師",
    "霊界と現界を結ぶ魔術師", // 10: master number 11
    "物質世界を改造する巨人", // 11: master number 22
};

constexpr std::array<std::string_view, 12> STRENGTH_TEXT{
    "",
    "意志力、情熱、外向的、自尊心、独立心、正義感、公明正大、寛大、包容力",
    "感受性、親切、母性的愛情、想像力、平和的、繊細、気配り、神秘的",
    "快活、楽観的、開放的、優雅、友好的、社交的、聡明、礼儀正しさ、率直",
    "勤勉、持久力、合理的、理論的、現実的、知識欲、思慮深い、独立心",
    "機敏、器用、活動性、雄弁、適応力、柔軟性、多才、軽快、知性的、新鮮さ",
    "温和、家庭的愛情、誠実、親切、献身、持久力、外柔内剛、美的センス",
    "知性的、独創的、冷静、内省的、内的情熱、意志、自律心、高尚、博愛",
    "情熱、積極的、現実的、自信、大胆、統率力、支配的、実行力、信頼性、野心的",
    "包容力、奉仕、同情、自己犠牲的、情緒的、正義感、博識、敏感、芸術的",
    "有能、卓越した才能、豊かな霊感、理想主義、目的達成への強い意志", // 10: master number 11
    "有能、卓越した才能、理想主義、力強い実行力", // 11: master number 22
};

constexpr std::array<std::string_view, 12> WEAKNESS_TEXT{
    "",
    "誇大妄想、高慢、狂信、短気、頑固、お人好し、無鉄砲、浪費、派手好み、虚栄",
    "わがまま、気分屋、依存心、小心、怠惰、夢想、支離滅裂、偏屈、ヒステリー",
    "無思慮、極端、虚栄、皮相的、意志不定、耽溺、無貞節、ぜいたく",
    "独断的、孤独、冷淡、強情、疑い深い、傲慢、形式主義、陰気、打算",
    "神経質、不安定、分裂的、取り越し苦労、虚勢、首尾一貫しない、狡猾",
    "強情、頑固、怠惰、わがまま、独占欲、嫉妬、好色、感覚的、ぜいたく",
    "神経過敏、強情、頑固、反逆者、変わり者、孤独、冷酷、分裂的、皮肉屋",
    "性急、短気、攻撃的、利己的、傲慢、向こうみず、官能的、熱狂、辛辣、破壊的",
    "複雑、分裂的、利己主義、虚栄心、強情、感傷的、不安定",
    "非現実的、神経過敏、不安定、内面的苦悩、自己中心", // 10: master number 11
    "自己中心、神経過敏、短気、変わり者", // 11: master number 22
};

// Indexed by the day as typed, not folded: the 29th has its own row although 29 folds to 11.
constexpr std::array<std::string_view, 32> BIRTHDAY_TEXT{
    "",
    "野心家で独立心に富んでいる",
    "感受性が鋭く、創作力がある",
    "熱狂的だが、きまぐれだ",
    "向上心があり、努力家だ",
    "地味な仕事には耐えられない性格だ",
    "親切でやさしく、寛大な性格だ",
    "個性的で複雑な性格だ",
    "穏やかそうだが自己の信念に厚い",
    "神秘的で個性豊かである",
    "独立心と意志力に富んでいる",
    "幸運が舞い込んでくる強運の生まれ",
    "上品で高貴な雰囲気を持つ",
    "誠実で忍耐強く、努力家である",
    "善し悪しにつけ、極端な運勢を持つ",
    "頑固なほど自分の信念に忠実である",
    "独立精神が強く、積極的である",
    "知性が高いわりに熱狂的である",
    "非常に強い個性を持つ",
    "独特の才能や鋭い感覚の持ち主",
    "強運だが、わがままで神経過敏",
    "明るく快活な性格である",
    "非常に力強い運勢である",
    "抜群に聡明で、気さくで社交的",
    "明るく温厚で、また自信家でもある",
    "才能豊かで個性的である",
    "野心家でまた自信家である",
    "やさしく聡明だが、偏屈な面もある",
    "独立心が強くプライドも高い",
    "波乱の人生だが、業績を築きあげる",
    "やさしく親切で、明るく快活である",
    "独立心があり、誠実でまじめだ",
};

constexpr std::array<ListRow, 12> STRENGTH_ITEMS = list_rows(STRENGTH_TEXT);
constexpr std::array<ListRow, 12> WEAKNESS_ITEMS = list_rows(WEAKNESS_TEXT);

namespace {

ListText list_text(const std::array<std::string_view, 12>& table, const std::array<ListRow, 12>& items, std::size_t row)
{
    return {table[row], &items[row]};
}

} // namespace

// The month and the day are folded on their own before the three are added, and every
// fold keeps the master numbers.
void read_birth(const RequestSet& requests, BirthReading& reading)
{
    using numerology::digit_reduce;
    const BirthDate& birth = requests.birth;
    const auto year = numerology::year_reduce(birth.year, true);
    const auto month = digit_reduce(birth.month, true);
    const auto day = digit_reduce(birth.day, true);
    const auto number = digit_reduce(static_cast<std::int16_t>(year + month + day), true);
    const auto row = static_cast<std::size_t>(numerology::master_index(number));

    reading.date = birth;
    reading.number = number;
    reading.title = BIRTH_TITLE[row];
    reading.strengths = list_text(STRENGTH_TEXT, STRENGTH_ITEMS, row);
    reading.weaknesses = list_text(WEAKNESS_TEXT, WEAKNESS_ITEMS, row);
    reading.birthday_text = BIRTHDAY_TEXT[birth.day];
}

// The page is composed from the rows that the record's numbers pick, which are the texts of
// the record, so that each sentence comes with its bytes in the Japanese sets.
void report_birth(const BirthReading& reading, Page& page)
{
    const auto row = static_cast<std::size_t>(numerology::master_index(reading.number));
    append(page, FIXED<"《">);
    append_number(page, reading.date.year, 4);
    append(page, FIXED<" 年">);
    append_number(page, reading.date.month, 3);
    append(page, FIXED<" 月">);
    append_number(page, reading.date.day, 3);
    append(page, FIXED<" 日生まれの人の運勢》\n誕生数：">);
    append_number(page, reading.number, 3);
    append(page, FIXED<"　　〈 ">);
    append(page, fixed_row<BIRTH_TITLE>(row));
    append(page, FIXED<" 〉\n長所：">);
    append(page, fixed_row<STRENGTH_TEXT>(row));
    append(page, FIXED<"\n短所：">);
    append(page, fixed_row<WEAKNESS_TEXT>(row));
    append(page, FIXED<"\n　">);
    append(page, fixed_row<BIRTHDAY_TEXT>(static_cast<std::size_t>(reading.date.day)));
    append(page, FIXED<"。\n\n">);
}

} // namespace vessarin
