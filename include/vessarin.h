/* vessarin.h: the readings of vessarin, the numerology fortune teller with Japanese output,
   for programs in any language that can call C. One call runs argument words as the
   terminal program does and hands back, in a buffer of the caller's, exactly the bytes the
   program would write and its exit status. */
#ifndef VESSARIN_H
#define VESSARIN_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The character sets of vessarin_run's output. */
#define VESSARIN_UTF8  0
#define VESSARIN_CP932 1
#define VESSARIN_EUCJP 2

/* Runs the words as the terminal program does and writes into buffer what it would write,
   in the given character set. Returns its exit status: 0 or 1 as the program's, 2 when the
   text does not fit in capacity bytes (then *size is the number of bytes needed) or cannot
   be encoded. *size is the number of bytes written; *stream is 0 for standard output and 1
   for standard error. Nothing is allocated; the call is safe from several threads at once.

   words holds count NUL-terminated words, without a program name: "/t1990,5,3",
   "/sKATOH,JUNPEI", "/d3,20", "--help", "--json" ... (words may be NULL when count is 0).
   The text is not NUL-terminated. "--json" among the words gives the JSON document that
   schema/readings.schema.json describes, in UTF-8 whatever charset says. On status 2 the
   buffer's contents are unspecified, *stream is 0, and *size is what the text needs when it
   did not fit, or 0 when it cannot be encoded or charset is none of the three above. buffer
   may be NULL when capacity is 0, to ask for the size. A text is never longer than 8192
   bytes. */
int vessarin_run(const char *const *words, size_t count, int charset,
                 char *buffer, size_t capacity, size_t *size, int *stream);

/* "1.00" */
const char *vessarin_version(void);

#ifdef __cplusplus
}
#endif

#endif
