/* BC.EXE of the build benchmarks: writes the object file of its source into
 * the current directory and nothing else.  With BENCH_BC_MS=n in the
 * environment it first takes n milliseconds, as a compiler would (waiting,
 * so that the processors stay free for the build tool being timed).  The source is the first word of
 * the command up to ";" or a switch after its name, given as DOS text
 * (C:\DIR\M00001.BAS;) or as a host path (/dir/M00001.BAS); the object file
 * is the source's name without its directory and ".BAS", plus ".OBJ". */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Waits for the milliseconds BENCH_BC_MS names. */
static void Work(void) {
  const char* ms = getenv("BENCH_BC_MS");
  if (ms == NULL) return;
  const double seconds = atof(ms) / 1000.0;
  struct timespec wait = {(time_t)seconds, (long)((seconds - (double)(time_t)seconds) * 1e9)};
  while (nanosleep(&wait, &wait) != 0) {
  }
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: BC.EXE SOURCE.BAS[/switches];\n", stderr);
    return 2;
  }
  const char* word = argv[1];
  const char* name = word;
  for (const char* p = word; *p; ++p)
    if (*p == '\\' || *p == ':' || (*p == '/' && strchr(p + 1, '.') != NULL)) name = p + 1;
  size_t length = strcspn(name, ";/");
  if (length >= 4 && strncmp(name + length - 4, ".BAS", 4) == 0) length -= 4;
  char object[256];
  if (length == 0 || length + 5 > sizeof object) {
    fprintf(stderr, "BC.EXE: no source name in %s\n", word);
    return 2;
  }
  Work();
  memcpy(object, name, length);
  memcpy(object + length, ".OBJ", 5);
  FILE* out = fopen(object, "wb");
  if (out == NULL || fputs("OBJ\r\n", out) == EOF || fclose(out) != 0) {
    perror(object);
    return 1;
  }
  return 0;
}
