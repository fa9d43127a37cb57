// Path commands, and the commands path points run on other events.
#pragma once

// Stores the erase, stop and start commands into the path points' action table.
void RegisterPathPointActions();
