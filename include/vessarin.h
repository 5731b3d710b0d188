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

/* Runs the words as the terminal program does and writes into buffer the bytes that it
   would write, in the character set charset, and returns its exit status. Nothing is
   allocated; the call is safe from several threads at once.

   words holds count NUL-terminated words, without a program name: "/t1990,5,3",
   "/sKATOH,JUNPEI", "/d3,20", "--help", "--json" ... words may be NULL only when count is
   0, and none of its count words may be NULL. "--json" among the words gives the JSON
   document that schema/readings.schema.json describes, in UTF-8 whatever charset says;
   charset must still be one of the three above. buffer may be NULL when capacity is 0.
   size and stream must not be NULL.

   Status 0: the text is the readings, or what a help word or "--version" asked for, for
   standard output. Status 1: the words were rejected and the text is the usage text, for
   standard error. For both, the text is in the first *size bytes of buffer, not
   NUL-terminated and never longer than 8192 bytes.
   Status 2: nothing is written to buffer, for the first of these causes: size or stream is
   NULL (neither is then written); charset is none of the three, words is NULL while count
   is not 0, or a word is NULL (*size is 0); the text cannot be encoded in charset (*size
   is 0, whether or not it would fit); the text does not fit in capacity bytes (*size is
   the number of bytes that it needs, so capacity 0 asks for the size).
   *stream is 1 (standard error) for status 1 and 0 otherwise. No byte of buffer past the
   first *size is ever written. */
int vessarin_run(const char *const *words, size_t count, int charset,
                 char *buffer, size_t capacity, size_t *size, int *stream);

/* "1.00" */
const char *vessarin_version(void);

#ifdef __cplusplus
}
#endif

#endif
