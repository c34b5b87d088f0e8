// The harness's access to the current engine's simulated host and advert networks.
#include "engine/core/PerEngine.h"
#include "engine/platform/AdNetworks.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/testing/Harness.h"

namespace engine::testing {

platform::SimulatedAndroidHost& Harness::host() { return PerEngine<platform::SimulatedAndroidHost>(); }

platform::SimulatedAdNetworks& Harness::adverts() { return platform::SimulatedAdNetworks::Get(); }

}  // namespace engine::testing
