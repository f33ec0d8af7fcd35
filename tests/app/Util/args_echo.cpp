// Writes its process id, then its arguments, one per line, to the file named by the
// environment variable ARGS_ECHO_FILE (written under another name first, so a reader never
// sees half of it).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char *argv[])
{
    const char *path = std::getenv("ARGS_ECHO_FILE");
    if (!path)
        return 1;
    const std::string partial = std::string(path) + ".part";
    FILE *out = std::fopen(partial.c_str(), "w");
    if (!out)
        return 1;
    std::fprintf(out, "%ld\n", static_cast<long>(getpid()));
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    return std::rename(partial.c_str(), path) == 0 ? 0 : 1;
}
