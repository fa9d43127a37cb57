/*
 * Wraps dlopen, dlsym and dlclose, turning away null arguments first; all symbols are resolved at
 * load and stay local.
 */
#include "platform/library.h"

#include <dlfcn.h>

LibraryHandle LoadSharedLibrary(const char* name) {
  if (!name || !*name) return nullptr;
  return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void* FindLibrarySymbol(LibraryHandle library, const char* name) {
  if (!library || !name) return nullptr;
  return dlsym(library, name);
}

void FreeSharedLibrary(LibraryHandle library) {
  if (library) dlclose(library);
}
