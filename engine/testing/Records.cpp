/*
 * Hands out the current engine's Records through the PerEngine lookup.
 */
#include "engine/testing/Records.h"

#include "engine/core/PerEngine.h"

namespace engine::testing {

Records& Records::Get() { return PerEngine<Records>(); }

}  // namespace engine::testing
