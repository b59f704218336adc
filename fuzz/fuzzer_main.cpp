// libFuzzer driver of one fuzz target, chosen at build time by BOM2ESKD_FUZZ_TARGET.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Looked up on the first input and reused for later ones.
    static const fuzz::Target* target = fuzz::findTarget(QStringLiteral(BOM2ESKD_FUZZ_TARGET));
    if (!target) {
        std::fprintf(stderr, "no fuzz target %s\n", BOM2ESKD_FUZZ_TARGET);
        std::abort();
    }
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (!target->run(input)) {
        std::fprintf(stderr, "fuzz target %s: a property did not hold\n", BOM2ESKD_FUZZ_TARGET);
        // The abort makes libFuzzer report the input as a crash and save it; the return value does
        // not tell it of a failure.
        std::abort();
    }
    return 0;
}
