// Captures message boxes for one test: nothing is shown while it lives.
#pragma once
#include <string>
#include <vector>

#include "platform/message_box.h"

class CapturedMessages {
 public:
  CapturedMessages() { SetMessageBoxCapture(&capture_); }
  ~CapturedMessages() { SetMessageBoxCapture(nullptr); }
  CapturedMessages(const CapturedMessages&) = delete;
  CapturedMessages& operator=(const CapturedMessages&) = delete;

  const std::vector<MessageBoxRecord>& shown() const { return capture_.shown; }
  // The texts of the boxes shown so far, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const MessageBoxRecord& r : capture_.shown) t.push_back(r.text);
    return t;
  }
  void AnswerYes(bool yes) { capture_.answerYes = yes; }
  void Clear() { capture_.shown.clear(); }

 private:
  MessageBoxCapture capture_;
};
