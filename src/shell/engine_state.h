// The whole engine back at its start: every room's state, then the dispatch
// tables filled for 16-bit colour. The program entry starts with it, and so
// does every test fixture. The platform's fakes are reset by the tests' own
// fakes (tests/support).
#pragma once

void ResetEngineState();
