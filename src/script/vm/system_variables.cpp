/*
 * Connects numbered script variables to program-wide settings by storing getters and setters in
 * the variable table. Getters turn the state into a double; setters take a float and store it,
 * call voSystem or SetRefreshMode, or leave a number in ScreenRequest or ColourRequest. The
 * table's defaults must be in place before the binding starts, because slots that are not bound
 * here keep them. The input variables are bound as the last step.
 */
#include "script/vm/system_variables.h"

#include <algorithm>

#include "common/trunc.h"
#include "draw/screen.h"
#include "script/vm/variable_table.h"
#include "system/frame_input.h"
#include "system/mouse.h"
#include "system/options.h"
#include "system/requests.h"
#include "system/system_functions.h"
#include "system/system_state.h"

namespace {

double Flag(int32_t v) { return v != 0 ? 1.0 : 0.0; }

// --- Mouse ---

template <int32_t F>
double GetMouseFlag(EventRecord&) {
  return Flag(MouseFlags[F]);
}
double GetMouseX(EventRecord&) { return MouseX; }
double GetMouseY(EventRecord&) { return MouseY; }
void SetMouseX(EventRecord&, float v) {
  // The cursor is placed by both coordinates at once, so the stored MouseY goes along with the new
  // X.
  MouseX = TruncToInt32(v);
  voSystem::SetMousePosition(GameToClientX(MouseX), GameToClientY(MouseY));
}
void SetMouseY(EventRecord&, float v) {
  MouseY = TruncToInt32(v);
  voSystem::SetMousePosition(GameToClientX(MouseX), GameToClientY(MouseY));
}
double GetCursorClipped(EventRecord&) { return Flag(voSystem::IsCursorClipped()); }
void SetCursorClipped(EventRecord&, float v) {
  // Truncation comes before the test, so 0.9 counts as 0 and releases the cursor.
  if (TruncToInt32(v) != 0) voSystem::ClipCursorToWindow();
  else voSystem::UnclipCursor();
}

// --- Frame and program settings ---

template <int32_t* G>
double GetInt(EventRecord&) {
  return *G;
}
// The global's address is a template argument, which gives each bound global its own function with
// the common setter signature.
template <int32_t* G>
void SetInt(EventRecord&, float v) {
  *G = TruncToInt32(v);
}
template <float* G>
double GetFloat(EventRecord&) {
  return *G;
}
template <float* G>
void SetFloat(EventRecord&, float v) {
  *G = v;
}

void SetRefresh(EventRecord&, float v) {
  SetRefreshMode(TruncToInt32(v));
  // A restart passes the mode on with "-ws".
  WsOptionGiven = 1;
}
double Get3D(EventRecord&) { return Draw3DOn ? 1.0 : 0.0; }

// --- Screen mode, colour depth, volumes ---

double GetScreen(EventRecord&) {
  // Full screen is tested first, whatever ScreenModeOption holds. In a window, option 3 reads as 2
  // and option 7 as 6.
  if (FullScreen != 0) return 1.0;
  if (ScreenModeOption >= 3 && ScreenModeOption <= 7) return ScreenModeOption - 1;
  return 0.0;
}
void SetScreen(EventRecord&, float v) {
  int32_t t = TruncToInt32(v);
  if (t < 0 || t > 6) return;
  if (t == 1) {
    if (FullScreen == 0) ScreenRequest = 1;
    return;
  }
  // 0 the plain window, 2..6 the window modes w2, w3, w4, wh, wq.
  int32_t mode = t == 0 ? 2 : t + 1;
  // Writing 4 gives mode 5, and nothing is requested when the program is already windowed with
  // option 5.
  if (FullScreen != 0 || ScreenModeOption != mode) ScreenRequest = mode;
}

// The flag scripts see; the frame's own ReloadOption is cleared after the first
// scene load and is not written by scripts.
double GetReload(EventRecord&) { return Flag(ReloadFlag); }
void SetReload(EventRecord&, float v) { ReloadFlag = TruncToInt32(v) != 0 ? 1 : 0; }

bool In32BitColour() { return ColorMode == 1; }
double GetColour(EventRecord&) { return In32BitColour() ? 1.0 : 0.0; }
void SetColour(EventRecord&, float v) {
  bool want32 = TruncToInt32(v) != 0;
  // Request 2 asks for 32-bit colour and 1 for leaving it. Writing the depth already in use leaves
  // ColourRequest as it was.
  if (want32 && !In32BitColour()) ColourRequest = 2;
  else if (!want32 && In32BitColour()) ColourRequest = 1;
}

template <float* G>
double GetPercent(EventRecord&) {
  // The product is formed in double and rounded to float once, so a stored 0.8f reads as exactly
  // 80.
  return static_cast<float>(static_cast<double>(*G) * 100.0);
}
template <float* G>
void SetPercent(EventRecord&, float v) {
  *G = static_cast<float>(static_cast<double>(v) * 0.01);
}

// A null setter makes the slot read-only, because SetVarIgnored replaces whatever setter was
// there.
void Bind(int32_t slot, VariableGetter get, VariableSetter set) {
  VariableGetters[slot] = get;
  VariableSetters[slot] = set ? set : SetVarIgnored;
}

}  // namespace

void BindSystemVariables() {
  Bind(70, GetMouseFlag<kMouseLeftClick>, nullptr);
  Bind(71, GetMouseFlag<kMouseRightClick>, nullptr);
  Bind(72, GetMouseFlag<kMouseLeftHeld>, nullptr);
  Bind(73, GetMouseFlag<kMouseRightHeld>, nullptr);
  Bind(74, GetMouseFlag<kMouseLeftDouble>, nullptr);
  Bind(75, GetMouseFlag<kMouseRightDouble>, nullptr);
  Bind(76, GetMouseX, SetMouseX);
  Bind(77, GetMouseY, SetMouseY);
  Bind(78, GetCursorClipped, SetCursorClipped);

  Bind(89, GetInt<&SleepWait>, SetInt<&SleepWait>);
  Bind(90, GetFloat<&FramesPerSecond>, nullptr);
  Bind(91, GetInt<&RefreshMode>, SetRefresh);
  Bind(92, GetInt<&ScreenTint>, SetInt<&ScreenTint>);
  Bind(93, GetInt<&RefreshOn>, SetInt<&RefreshOn>);
  Bind(94, GetInt<&SceneNumber>, nullptr);
  Bind(95, GetInt<&FrameSkipOn>, SetInt<&FrameSkipOn>);
  Bind(96, GetInt<&LoadInfoOn>, SetInt<&LoadInfoOn>);
  Bind(97, GetFloat<&HitTolerance>, SetFloat<&HitTolerance>);
  Bind(98, GetInt<&SleepTime>, nullptr);
  Bind(99, Get3D, nullptr);

  Bind(630, GetScreen, SetScreen);
  Bind(631, GetReload, SetReload);
  Bind(632, GetColour, SetColour);
  Bind(633, GetPercent<&SoundMasterVolume>, SetPercent<&SoundMasterVolume>);
  Bind(634, GetPercent<&MusicMasterVolume>, SetPercent<&MusicMasterVolume>);

  // This fills slots 80 to 88, the gap left above, and the input slots from 600 up.
  BindInputVariables();
}
