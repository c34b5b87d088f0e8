// Dialogue and story scripts: comma-separated rows with quoted fields.
#include <cstddef>
#include <cstdint>

#include "game/services/CSV.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine();
    auto rows = game::CSV::Decode(fuzz::Text(data, size));
    (void)rows;
    return 0;
}
