#include "app/save_failure.h"

#include <cctype>

#include "platform/window_system.h"

namespace kelvaris {

std::string SaveFailureText(const WriteResult& failure) {
  std::string reason = failure.message;
  if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  return std::string(failure.failedAt == WriteStep::Create ? "Failed to open file" : "Failed to write file") + "\n" +
         reason;
}

bool SaveFileOrSay(WindowSystem& ws, const std::string& path, const std::string& bytes) {
  const WriteResult written = ReplaceFile(path, bytes);
  if (!written) ws.MessageBox(SaveFailureText(written), kSaveErrorCaption, MsgButtons::Ok, MsgIcon::None);
  return written.ok;
}

}  // namespace kelvaris
