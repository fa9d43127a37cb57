// Program-wide requests: commands and the window raise them, the game frame
// acts on them at fixed points (scene changes and loads at the start of a
// frame, saves after the event pass, quit and restart at its end).
#pragma once
#include <cstdint>

extern int32_t ScenePending;   // a scene change to sScene is pending
extern int32_t LoadRequest;    // load a save slot or the temporary save
extern int32_t SaveRequest;    // write save slot SaveSlot
extern int32_t SaveSlot;
extern int32_t ScreenRequest;  // restart in another screen mode
extern int32_t ColourRequest;  // restart in another colour depth
extern int32_t QuitRequest;    // shut down at the end of the frame

// Clears every request.
void ClearRequests();
