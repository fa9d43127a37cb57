// Reading the command-line options of the run into the program's settings.
#pragma once

// Reads every option of the saved argument text into the settings.
void ReadCommandLineOptions();
