// libmspack's SZDD decompressor as a whole process, a yardstick for the
// copy engine: mspack_expand IN OUT.
#include <mspack.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mspack_expand IN OUT\n");
        return 2;
    }
    msszdd_decompressor* d = mspack_create_szdd_decompressor(nullptr);
    if (d == nullptr)
        return 1;
    const int err = d->decompress(d, argv[1], argv[2]);
    mspack_destroy_szdd_decompressor(d);
    return err == MSPACK_ERR_OK ? 0 : 1;
}
