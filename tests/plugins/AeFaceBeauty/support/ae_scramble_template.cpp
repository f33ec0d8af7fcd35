// Build tool: writes a template file through the engine's byte substitution, the form in which
// templates are stored scrambled.  Usage: ae_scramble_template <input> <output>
#include "engine/AeUtils.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <input> <output>\n", argv[0]);
        return 2;
    }
    int64_t size = 0;
    char *data = AE_TL::readFileData(argv[1], size);
    if (data == nullptr) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    AE_TL::scrambleTemplate(reinterpret_cast<unsigned char *>(data), size);
    FILE *out = std::fopen(argv[2], "wb");
    const bool written = out != nullptr
        && std::fwrite(data, 1, static_cast<size_t>(size), out) == static_cast<size_t>(size);
    if (out != nullptr) {
        std::fclose(out);
    }
    std::free(data);
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
