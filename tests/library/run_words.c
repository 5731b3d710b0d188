/* Runs its words through an installed libvessarin and writes what vessarin_run hands back
   on the stream it names, ending with its status: the terminal program's behaviour, made
   from the library, for the tests to compare byte for byte. The first word is the
   character set's number. Plain C89, as the header promises. */
#include <stdio.h>
#include <stdlib.h>
#include <vessarin.h>

int main(int argc, char **argv)
{
    static char buffer[8192];
    size_t size = 0;
    int stream = 0;
    int status;
    if (argc < 2) {
        fputs("usage: run_words CHARSET [WORD...]\n", stderr);
        return 100;
    }
    status = vessarin_run((const char *const *)(argv + 2), (size_t)(argc - 2), atoi(argv[1]), buffer,
                          sizeof buffer, &size, &stream);
    if (status == 2) {
        fprintf(stderr, "vessarin_run: status 2, %lu bytes needed\n", (unsigned long)size);
        return 2;
    }
    fwrite(buffer, 1, size, stream == 1 ? stderr : stdout);
    return status;
}
