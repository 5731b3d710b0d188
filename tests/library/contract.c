/* The contract of vessarin_run beyond what the terminal program shows: a buffer too small
   for the text, the version, the character-set numbers, and calls from several threads at
   once, each of which must get exactly what one call alone gets. */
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

    /* Too small by any amount: status 2, the size needed, and nothing past capacity. */
    status = vessarin_run(all_three, 3, VESSARIN_CP932, NULL, 0, &needed, &stream);
    expect(status == 2 && needed == 756 && stream == 0, "capacity 0 asks for the size: 756 bytes in CP932");
    for (capacity = 0; capacity < needed; capacity += 37) {
        memset(small, 'x', sizeof small);
        stream = 5;
        status = vessarin_run(all_three, 3, VESSARIN_CP932, small, capacity, &size, &stream);
        expect(status == 2 && size == needed && stream == 0, "a short buffer gives status 2 and the size");
        for (i = (int)capacity; i < (int)sizeof small; ++i) {
            if (small[i] != 'x') {
                expect(0, "nothing is written past capacity");
                break;
            }
        }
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
