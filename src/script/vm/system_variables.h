// The system and input variables (mouse, keys, joysticks, frame and screen
// settings, volumes). Their names are part of the variable table; their
// accessors are bound here.
#pragma once

// Stores the getters and setters of the system and input slots into the
// variable table. Until the shell's input state is wired in, these slots keep
// the default entries: they read 0.0 and ignore writes.
void BindSystemVariables();
