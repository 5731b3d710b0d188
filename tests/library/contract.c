/* The contract of vessarin_run beyond what the terminal program shows, point by point as
   include/vessarin.h tells it: the NULL arguments, the causes of status 2 and what each
   leaves in size and the buffer, the stream of each status, the buffer past the text, the
   version, the character-set numbers, and calls from several threads at once, each of which
   must get exactly what one call alone gets. */
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <vessarin.h>

static int failures = 0;

static void expect(int condition, const char *what)
{
    if (!condition) {
        printf("FAIL: %s\n", what);
        ++failures;
    }
}

static const char *const all_three[] = {"/t1990,5,3", "/sKATOH,JUNPEI", "/d3,20"};
static const char *const rejected[] = {"/t1990,13,3"};
static const char *const as_json[] = {"--json", "/d3,20"};
static const char *const with_null[] = {"/t1990,5,3", NULL, "/d3,20"};
static const char *const help[] = {"--help"};
static const char *const version[] = {"/d3,20", "--version"};

/* True when no byte of the buffer from the index on differs from c. */
static int untouched(const char *buffer, size_t from, size_t end, char c)
{
    for (; from < end; ++from) {
        if (buffer[from] != c) {
            return 0;
        }
    }
    return 1;
}

struct Call {
    const char *const *words;
    size_t count;
    int charset;
    char text[8192];
    size_t size;
    int stream;
    int status;
};

static void call(struct Call *c)
{
    c->status = vessarin_run(c->words, c->count, c->charset, c->text, sizeof c->text, &c->size, &c->stream);
}

static struct Call reference[6];

static void *hammer(void *arg)
{
    struct Call mine;
    int round;
    int *mismatches = (int *)arg;
    for (round = 0; round < 2000; ++round) {
        const struct Call *want = &reference[round % 6];
        mine.words = want->words;
        mine.count = want->count;
        mine.charset = want->charset;
        call(&mine);
        if (mine.status != want->status || mine.size != want->size || mine.stream != want->stream ||
            memcmp(mine.text, want->text, want->size) != 0) {
            ++*mismatches;
        }
    }
    return NULL;
}

int main(void)
{
    char small[4096];
    size_t size = 0, needed = 0, capacity;
    int stream = 0, status, i;
    pthread_t threads[8];
    int mismatches[8];

    expect(strcmp(vessarin_version(), "1.00") == 0, "the version is 1.00");

    /* Too small by any amount: status 2, the size needed, and nothing written at all. */
    status = vessarin_run(all_three, 3, VESSARIN_CP932, NULL, 0, &needed, &stream);
    expect(status == 2 && needed == 756 && stream == 0, "capacity 0 asks for the size: 756 bytes in CP932");
    for (capacity = 0; capacity < needed; capacity += 37) {
        memset(small, 'x', sizeof small);
        stream = 5;
        status = vessarin_run(all_three, 3, VESSARIN_CP932, small, capacity, &size, &stream);
        expect(status == 2 && size == needed && stream == 0, "a short buffer gives status 2 and the size");
        expect(untouched(small, 0, sizeof small, 'x'), "status 2 writes nothing to the buffer, not even within capacity");
    }
    status = vessarin_run(all_three, 3, VESSARIN_CP932, small, needed, &size, &stream);
    expect(status == 0 && size == needed && stream == 0, "exactly the size needed is enough");

    /* The usage text goes to standard error; a set that is none of the three is refused. */
    status = vessarin_run(rejected, 1, VESSARIN_UTF8, small, sizeof small, &size, &stream);
    expect(status == 1 && stream == 1 && size > 0 && memcmp(small, "Vessarin Ver 1.00", 17) == 0,
           "a rejected word gives the usage text on standard error");
    status = vessarin_run(all_three, 3, 3, small, sizeof small, &size, &stream);
    expect(status == 2 && size == 0 && stream == 0, "charset 3 is refused");
    status = vessarin_run(NULL, 0, VESSARIN_UTF8, small, sizeof small, &size, &stream);
    expect(status == 1 && stream == 1, "no words at all is the usage text");
    /* The bytes past the text are the caller's, whatever the status. */
    memset(small, 'x', sizeof small);
    status = vessarin_run(all_three, 3, VESSARIN_EUCJP, small, sizeof small, &size, &stream);
    expect(status == 0 && size > 0 && small[size - 1] == '\n' && untouched(small, size, sizeof small, 'x'),
           "no byte past *size is written");
    memset(small, 'x', sizeof small);
    status = vessarin_run(rejected, 1, VESSARIN_CP932, small, sizeof small, &size, &stream);
    expect(status == 1 && size > 0 && untouched(small, size, sizeof small, 'x'), "no byte past the usage text is written");

    /* size and stream must not be NULL: status 2, and neither the other nor the buffer is written. */
    memset(small, 'x', sizeof small);
    stream = 7;
    status = vessarin_run(all_three, 3, VESSARIN_UTF8, small, sizeof small, NULL, &stream);
    expect(status == 2 && stream == 7 && untouched(small, 0, sizeof small, 'x'), "a NULL size gives status 2 and writes nothing");
    size = 7;
    status = vessarin_run(all_three, 3, VESSARIN_UTF8, small, sizeof small, &size, NULL);
    expect(status == 2 && size == 7 && untouched(small, 0, sizeof small, 'x'), "a NULL stream gives status 2 and writes nothing");

    /* NULL words while count is not 0, and a NULL word among them: status 2, *size 0. */
    size = 7;
    stream = 7;
    status = vessarin_run(NULL, 2, VESSARIN_UTF8, small, sizeof small, &size, &stream);
    expect(status == 2 && size == 0 && stream == 0 && untouched(small, 0, sizeof small, 'x'), "NULL words with a count give status 2");
    size = 7;
    stream = 7;
    status = vessarin_run(with_null, 3, VESSARIN_UTF8, small, sizeof small, &size, &stream);
    expect(status == 2 && size == 0 && stream == 0 && untouched(small, 0, sizeof small, 'x'), "a NULL word gives status 2");

    /* --json asks for UTF-8, but the set must still be one of the three; and the set is
       refused before the size is known, so even a buffer too small reports *size 0. */
    size = 7;
    status = vessarin_run(as_json, 2, 3, small, sizeof small, &size, &stream);
    expect(status == 2 && size == 0 && stream == 0 && untouched(small, 0, sizeof small, 'x'), "--json with charset 3 is refused");
    size = 7;
    status = vessarin_run(all_three, 3, -1, NULL, 0, &size, &stream);
    expect(status == 2 && size == 0 && stream == 0, "charset -1 with no buffer gives *size 0, not the size");

    /* *stream is 1 for status 1 and 0 for every other status. */
    {
        const struct {
            const char *const *words;
            size_t count;
            size_t capacity;
        } runs[] = {
            {all_three, 3, sizeof small}, {rejected, 1, sizeof small}, {help, 1, sizeof small},
            {version, 2, sizeof small},   {as_json, 2, sizeof small},  {NULL, 0, sizeof small},
            {rejected, 1, 10},            {all_three, 3, 10},
        };
        for (i = 0; i < (int)(sizeof runs / sizeof runs[0]); ++i) {
            stream = 7;
            status = vessarin_run(runs[i].words, runs[i].count, VESSARIN_CP932, small, runs[i].capacity, &size, &stream);
            expect(stream == (status == 1 ? 1 : 0), "*stream is 1 exactly for status 1");
        }
    }

    /* JSON is UTF-8 whatever the set. */
    status = vessarin_run(as_json, 2, VESSARIN_EUCJP, small, sizeof small, &size, &stream);
    expect(status == 0 && stream == 0 && size > 0 && small[0] == '{' && small[size - 1] == '\n' &&
               strstr(small, "\"number\":5") != NULL,
           "--json is one document");

    /* Eight threads at once, 2,000 calls each, over every set and kind of text. */
    for (i = 0; i < 6; ++i) {
        reference[i].words = i < 3 ? all_three : i == 3 ? rejected : as_json;
        reference[i].count = i < 3 ? 3 : i == 3 ? 1 : 2;
        reference[i].charset = i % 3;
        call(&reference[i]);
    }
    for (i = 0; i < 8; ++i) {
        mismatches[i] = 0;
        expect(pthread_create(&threads[i], NULL, hammer, &mismatches[i]) == 0, "a thread starts");
    }
    for (i = 0; i < 8; ++i) {
        pthread_join(threads[i], NULL);
        expect(mismatches[i] == 0, "every call from a thread gets what one call alone gets");
    }

    printf("contract: %d failures\n", failures);
    return failures == 0 ? 0 : 1;
}
