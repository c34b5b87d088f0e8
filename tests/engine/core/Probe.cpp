/*
 * Registers Probe in a single source file, so that many tests can include the header without
 * repeating the registration.
 */
#include "Probe.h"

REGISTER_COMPONENT(probe::Probe, Behaviour);
