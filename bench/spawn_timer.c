/* Times whole processes: runs each command in turn, alternating, and prints the median
 * wall time of each in microseconds. Standard output goes to /dev/null. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* Cuts the argument vector in place into one list per command, then spawns and waits for each in
   turn. Interleaving spreads slow changes in machine load over the commands. Each command's times
   fill their own block, sorted at the end. */
extern char **environ;

enum { MAX_COMMANDS = 8 };

static int compare(const void *a, const void *b)
{
    const double x = *(const double *)a, y = *(const double *)b;
    /* Converting x - y to int would turn a difference of 0.4 into 0, a false tie. */
    return (x > y) - (x < y);
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

int main(int argc, char **argv)
{
    if (argc < 4 || strcmp(argv[2], "--") != 0) {
        fprintf(stderr, "usage: spawn_timer RUNS -- COMMAND... [-- COMMAND...]\n");
        return 2;
    }
    const long runs = strtol(argv[1], NULL, 10);
    char **commands[MAX_COMMANDS];
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            /* Ends the preceding command's list, as posix_spawn needs; the last one ends at
               argv[argc], already NULL. */
            argv[i] = NULL;
            if (count == MAX_COMMANDS) {
                return 2;
            }
            commands[count++] = &argv[i + 1];
        }
    }
    double *times = malloc(sizeof(double) * (size_t)runs * (size_t)count);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (long run = 0; run < runs; ++run) {
        for (int c = 0; c < count; ++c) {
            pid_t pid;
            int status;
            const double start = now();
            /* posix_spawn does not search PATH, so a command must be given as a path. */
            if (posix_spawn(&pid, commands[c][0], &actions, NULL, commands[c], environ) != 0) {
                perror(commands[c][0]);
                return 1;
            }
            waitpid(pid, &status, 0);
            times[c * runs + run] = now() - start;
        }
    }
    for (int c = 0; c < count; ++c) {
        qsort(times + c * runs, (size_t)runs, sizeof(double), compare);
        /* For 5 runs this is index 2; for 4 it is also 2, the upper middle time. */
        printf("%.1f\n", times[c * runs + runs / 2]);
    }
    return 0;
}
