// The steps by which each number of the record is reached, derived from the record with the
// same folding as the readings, for a document that shows them beside the numbers.
#include "record.hpp"

#include "../numerology/reduce.hpp"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace vessarin {
namespace {

using numerology::fold_ends_at;
using numerology::fold_once;

// A fold is built term by term, its sum kept in its first value until it is folded.
void start_fold(Fold& fold)
{
    fold.term_count = 0;
    fold.values[0] = 0;
}

void add_term(Fold& fold, std::int16_t term)
{
    fold.terms[fold.term_count] = term;
    ++fold.term_count;
    fold.values[0] = static_cast<std::int16_t>(fold.values[0] + term);
}

// Folds the sum of the terms, keeping every value it passes through.
void end_fold(Fold& fold, bool keep_master)
{
    auto n = fold.values[0];
    fold.keep_master = keep_master;
    fold.value_count = 1;
    while (!fold_ends_at(n, keep_master)) {
        n = fold_once(n);
        fold.values[fold.value_count] = n;
        ++fold.value_count;
    }
}

void fold_of(Fold& fold, std::initializer_list<std::int16_t> terms, bool keep_master)
{
    start_fold(fold);
    for (const auto term : terms) {
        add_term(fold, term);
    }
    end_fold(fold, keep_master);
}

void birth_steps(const BirthReading& birth, BirthSteps& steps)
{
    const auto year = birth.date.year;
    if (numerology::year_kept_whole(year, true)) {
        fold_of(steps.year, {year}, true);
    } else {
        const auto terms = numerology::year_terms(year);
        fold_of(steps.year, {terms[0], terms[1], terms[2], terms[3]}, true);
    }
    fold_of(steps.month, {birth.date.month}, true);
    fold_of(steps.day, {birth.date.day}, true);
    fold_of(steps.number, {steps.year.number(), steps.month.number(), steps.day.number()}, true);
}

// Each letter's value, the digit the record shows beside it, is a term of its part's fold
// and of the fold of its class; the surname is read first, so the classes' terms come in
// the order of the name.
void part_steps(const NamePart& part, Fold& fold, NameSteps& steps)
{
    start_fold(fold);
    for (std::size_t i = 0; i < static_cast<std::size_t>(part.size); ++i) {
        const auto value = static_cast<std::int16_t>(part.digits[i] - '0');
        add_term(fold, value);
        const bool vowel = numerology::LETTER_CLASS[part.letters[i] - 'A'] == numerology::VOWEL;
        add_term(vowel ? steps.vowel : steps.consonant, value);
    }
    end_fold(fold, true);
}

void name_steps(const NameReading& name, NameSteps& steps)
{
    start_fold(steps.consonant);
    start_fold(steps.vowel);
    part_steps(name.surname, steps.surname, steps);
    part_steps(name.given, steps.given, steps);
    end_fold(steps.consonant, true);
    end_fold(steps.vowel, true);
    fold_of(steps.number, {steps.surname.number(), steps.given.number()}, true);
}

void day_steps(const DayReading& day, DaySteps& steps)
{
    fold_of(steps.birth_day, {day.days.birth_day}, false);
    fold_of(steps.target_day, {day.days.target_day}, false);
    fold_of(steps.number, {steps.birth_day.number(), steps.target_day.number()}, false);
}

} // namespace

void fold_steps(const Readings& readings, ReadingSteps& steps)
{
    if (readings.want_birth) {
        birth_steps(readings.birth, steps.birth);
    }
    if (readings.want_name) {
        name_steps(readings.name, steps.name);
    }
    if (readings.want_day) {
        day_steps(readings.day, steps.day);
    }
}

} // namespace vessarin
