/*
 * Loads the tune library at run time and looks its functions up into the shared table Pxtone;
 * PxtoneBound is set only after every lookup succeeds. Binding comes first, then ReadyPxtone, and
 * ReleasePxtone ends the use. Calls into the library are guarded by PxtoneBound but unloading by
 * the Library handle, because a library with an entry point missing stays loaded while unbound.
 */
#include "audio/pxtone.h"

#include <cstdio>
#include <cstring>

#include "platform/library.h"
#include "system/error_report.h"


namespace {

LibraryHandle Library = nullptr;

template <typename Fn>
bool Bind(Fn& entry, const char* name) {
  entry = reinterpret_cast<Fn>(FindLibrarySymbol(Library, name));
  return entry != nullptr;
}

void BindEntryPoints() {
  bool all = true;
  // The &= does not short-circuit, so every name is looked up and one warning covers all that are
  // missing.
  all &= Bind(Pxtone.pxtone_Ready, "pxtone_Ready");
  all &= Bind(Pxtone.pxtone_Reset, "pxtone_Reset");
  all &= Bind(Pxtone.pxtone_Release, "pxtone_Release");
  all &= Bind(Pxtone.pxtone_Tune_Load, "pxtone_Tune_Load");
  all &= Bind(Pxtone.pxtone_Tune_Release, "pxtone_Tune_Release");
  all &= Bind(Pxtone.pxtone_Tune_Start, "pxtone_Tune_Start");
  all &= Bind(Pxtone.pxtone_Tune_Fadeout, "pxtone_Tune_Fadeout");
  all &= Bind(Pxtone.pxtone_Tune_SetVolume, "pxtone_Tune_SetVolume");
  all &= Bind(Pxtone.pxtone_Tune_Stop, "pxtone_Tune_Stop");
  all &= Bind(Pxtone.pxtone_Tune_IsStreaming, "pxtone_Tune_IsStreaming");
  all &= Bind(Pxtone.pxtone_Tune_SetLoop, "pxtone_Tune_SetLoop");
  all &= Bind(Pxtone.pxtone_GetLastError, "pxtone_GetLastError");
  if (!all) {
    ShowEngineWarning(kPxtoneBindMessage);
    // Drops the entries that were found, so no half-filled table remains.
    Pxtone = PxtoneApi{};
    return;
  }
  PxtoneBound = true;
}

void Unload() {
  // Flag and table are cleared before the library goes, since their pointers would lead into
  // unloaded code.
  PxtoneBound = false;
  Pxtone = PxtoneApi{};
  FreeSharedLibrary(Library);
  Library = nullptr;
}

}  // namespace

void BindPxtoneLibraryAt(const std::string& path) {
  // Binding again replaces the old library, which would otherwise lose its only handle.
  if (Library) Unload();
  Library = LoadSharedLibrary(path.c_str());
  if (Library) BindEntryPoints();
}

void BindPxtoneLibrary(const std::string& folder) {
  if (Library) Unload();
  std::string local = folder + kPxtoneLibraryName;
  Library = LoadSharedLibrary(local.c_str());
  if (!Library) Library = LoadSharedLibrary(kPxtoneLibraryName);
  if (Library) BindEntryPoints();
}

void* PxtoneLibrary() { return Library; }

void UnloadPxtoneLibrary() {
  if (Library) Unload();
}

std::string PxtoneReadyFailureText(const char* libraryError) {
  char text[512];
  std::snprintf(text, sizeof text, kPxtoneReadyMessage, libraryError ? libraryError : "");
  return text;
}

void ReadyPxtone(void* window) {
  if (!PxtoneBound) return;
  // Zero means failure here. PxtoneBound is left set, so later tune calls still reach the library.
  if (Pxtone.pxtone_Ready(window, 2, 22050, 16, 0.1f, 1, nullptr) == 0)
    ShowEngineWarning(PxtoneReadyFailureText(Pxtone.pxtone_GetLastError()));
}

void StopPxtoneTune() {
  if (!PxtoneBound) return;
  Pxtone.pxtone_Tune_Stop();
  Pxtone.pxtone_Tune_Release();
}

void ReleasePxtone() {
  if (PxtoneBound) {
    Pxtone.pxtone_Tune_Stop();
    Pxtone.pxtone_Tune_Release();
    Pxtone.pxtone_Release();
  }
  // Outside the test above, so that a loaded but unbound library is unloaded too.
  if (Library) Unload();
}
