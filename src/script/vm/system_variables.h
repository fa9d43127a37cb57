// The system and input variables (mouse, keys, joysticks, frame and screen
// settings, volumes). Their names are part of the variable table; their
// accessors are bound here. They read and write program-wide state and ignore
// the event record they are handed.
#pragma once
#include <cstdint>

// Stores the getters and setters of slots 70..99 and 600..678 into the
// variable table.
void BindSystemVariables();
// The input half of it: combined inputs, keys, joysticks, triggers and hold
// counters (system_variables_input.cpp).
void BindInputVariables();

