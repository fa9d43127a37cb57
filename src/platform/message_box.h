// Message boxes: the sink behind every warning and question of the engine.
// An SDL box when a display exists, else the caption and text on stderr. Texts
// are UTF-8; callers convert CP932 text from game data first.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

enum class MessageBoxIcon { kWarning, kQuestion, kInformation, kError };

struct MessageBoxRecord {
  MessageBoxIcon icon;
  bool yesNo;  // a Yes/No question
  std::string caption;
  std::string text;
};

// Test hook: while a capture is set, boxes are recorded instead of shown and a
// question answers `answerYes`.
struct MessageBoxCapture {
  std::vector<MessageBoxRecord> shown;
  bool answerYes = false;
};
void SetMessageBoxCapture(MessageBoxCapture* capture);

// The main window, the parent of later boxes (nullptr: none).
void SetMessageBoxParent(SDL_Window* window);

// True when a box can be put on a screen (a video driver other than the
// headless ones, or a desktop session before SDL video is up).
bool MessageBoxDisplayAvailable();

// Shows a box with an OK button and waits until it is closed.
void ShowMessageBox(MessageBoxIcon icon, std::string_view caption, std::string_view text);
// Asks a Yes/No question; true for Yes. Without a display the answer is No.
bool AskMessageBoxYesNo(std::string_view caption, std::string_view text);
