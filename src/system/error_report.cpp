/*
 * Shows the engine's messages under one common caption; ReportError and the CP932 form both pass
 * through ShowEngineWarning.
 */
#include "system/error_report.h"

#include <string>

#include "common/sjis.h"
#include "platform/message_box.h"

int32_t ReportError(const char* operation, const char* message, int32_t code) {
  // The hook may be unset. A null message becomes empty text, since a string_view cannot be built
  // from null.
  if (PrepareDisplayForMessage) PrepareDisplayForMessage();
  ShowEngineWarning(message ? message : "");
  return 0;
}

void ShowEngineWarning(std::string_view textUtf8) { ShowMessageBox(MessageBoxIcon::kWarning, kEngineCaption, textUtf8); }

void ShowEngineWarningCp932(std::string_view textCp932) { ShowEngineWarning(Cp932ToUtf8(textCp932)); }

bool AskEngineQuestion(std::string_view textUtf8) { return AskMessageBoxYesNo(kEngineCaption, textUtf8); }
