/*
 * Registers the shared message probe as a component in one source file.
 */
#include "tests/game/tools/ToolTestScene.h"

REGISTER_COMPONENT(tooltest::MessageProbe, Behaviour);
