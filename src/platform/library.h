// Libraries bound at run time (LoadLibrary, GetProcAddress, FreeLibrary).
#pragma once

using LibraryHandle = void*;

// A library by file name or path; nullptr when it cannot be loaded.
LibraryHandle LoadSharedLibrary(const char* name);
// An entry point by name; nullptr when the library lacks it.
void* FindLibrarySymbol(LibraryHandle library, const char* name);
void FreeSharedLibrary(LibraryHandle library);
