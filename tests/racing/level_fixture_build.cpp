// The gameplay scene built in code that the level tests use serves the race tests too.
#include "level/level_fixture.cpp"  // NOLINT(bugprone-suspicious-include)
